// The news deck: the latest posts as slides, or a note when there are none.
// Site text is only ever set as text; links in it become buttons.
import * as Bridge from './bridge.js';
import { CURVE, el, reducedMotion, setText, show } from './dom.js';
import * as fmt from './format.js';

const { words } = fmt;

// The posts shown, as a stable key: an unchanged poll keeps the deck and its place.
let newsKey = '';
// The deck: the slides of the posts and the one shown.
let deck = { slides: [], at: 0 };
// The note that nothing has been posted is shown.
let newsEmpty = false;
// The realm's current phase, whose picture goes with that note; '' before the realm told it.
let phase = '';

// The pager's buttons and the arrow keys move through the deck.
export function wireNews() {
  el.prev.addEventListener('click', () => moveSlide(-1));
  el.next.addEventListener('click', () => moveSlide(1));
  el.news.addEventListener('keydown', onNewsKey);
}

// ---- news ----------------------------------------------------------------

export async function loadNews() {
  let posts;
  try {
    posts = await Bridge.call('news');
  } catch {
    showNewsNote(words.news.failed);
    return;
  }
  if (!Array.isArray(posts) || posts.length === 0) {
    showEmptyNews();
    return;
  }
  const shown = posts.slice(0, words.news.shown);
  const key = fmt.stableJson(shown);
  if (key === newsKey) return;
  newsKey = key;
  newsEmpty = false;
  const slides = shown.map(buildSlide);
  el.news.replaceChildren(...slides);
  deck = { slides, at: 0 };
  show(el.pager, slides.length >= 2);
  showSlide(0);
}

function newsNote(text) {
  const note = document.createElement('p');
  note.className = el.newsNoteClass;
  note.textContent = text;
  return note;
}

function resetDeck() {
  newsKey = '';
  deck = { slides: [], at: 0 };
  show(el.pager, false);
}

function showNewsNote(text) {
  newsEmpty = false;
  resetDeck();
  el.news.replaceChildren(newsNote(text));
}

// The realm's phase as the realm block read it; a new one redraws the note's picture.
export function showPhase(id) {
  if (id === phase) return;
  phase = id;
  if (newsEmpty) showEmptyNews();
}

function showEmptyNews() {
  newsEmpty = true;
  resetDeck();
  const nodes = [newsNote(words.news.empty)];
  if (phase) {
    const picture = document.createElement('img');
    picture.className = 'news__phase';
    picture.alt = '';
    picture.addEventListener('error', () => picture.remove());
    picture.src = `art/phases/${encodeURIComponent(phase)}.webp`;
    nodes.push(picture);
  }
  el.news.replaceChildren(...nodes);
}

function buildSlide(post) {
  const slide = document.createElement('article');
  slide.className = 'post';
  slide.setAttribute('tabindex', '0'); // a long post scrolls: the keyboard must reach it too
  if (typeof post.image === 'string' && post.image !== '') {
    const picture = document.createElement('img');
    picture.className = 'post__img';
    picture.alt = '';
    picture.addEventListener('error', () => picture.remove());
    picture.src = Bridge.siteOrigin() + post.image;
    slide.append(picture);
  }
  const title = document.createElement('h2');
  title.className = 'post__title';
  setTitleText(title, String(post.title ?? ''));
  const meta = document.createElement('p');
  meta.className = 'post__meta';
  meta.textContent = fmt.fill(words.news.meta, { date: fmt.dateTime(post.at), author: post.author ?? '' });
  slide.append(title, meta);
  const body = document.createElement('div');
  body.className = 'post__body';
  for (const text of fmt.paragraphs(post.body)) body.append(buildParagraph(text));
  slide.append(body);
  return slide;
}

// The display face sets an apostrophe flush against the next letter
// ("Зул'Гуруб" would read as "Ґ"): each one gets a little room of its own.
function setTitleText(node, text) {
  const parts = text.split(/(['’])/);
  for (const part of parts) {
    if (part === "'" || part === '’') {
      const mark = document.createElement('span');
      mark.className = 'post__apos';
      mark.textContent = part;
      node.append(mark);
    } else if (part !== '') {
      node.append(document.createTextNode(part));
    }
  }
}

function buildParagraph(text) {
  const p = document.createElement('p');
  for (const part of fmt.splitLinks(text)) {
    if (part.url === undefined) {
      p.append(document.createTextNode(part.text));
      continue;
    }
    const link = document.createElement('button');
    link.type = 'button';
    link.className = 'linkbtn';
    link.title = part.url;
    link.setAttribute('data-url', part.url);
    link.textContent = fmt.hostLabel(part.url);
    p.append(link);
  }
  return p;
}

function showSlide(i, dir = 0) {
  const { slides } = deck;
  if (i < 0 || i >= slides.length) return;
  deck.at = i;
  slides.forEach((slide, k) => {
    const active = k === i;
    slide.classList.toggle('is-active', active);
    slide.hidden = !active;
    slide.setAttribute('aria-hidden', String(!active));
  });
  const slide = slides[i];
  slide.scrollTop = 0;
  setText(el.count, fmt.fill(words.news.count, { at: i + 1, all: slides.length }));
  el.prev.disabled = i === 0;
  el.next.disabled = i === slides.length - 1;
  if (dir !== 0 && !reducedMotion() && typeof slide.animate === 'function') {
    slide.animate(
      [
        { opacity: 0, transform: `translateX(${18 * dir}px)` },
        { opacity: 1, transform: 'translateX(0)' },
      ],
      { duration: 320, easing: CURVE },
    );
  }
}

// Moves by one slide. Focus never stays behind on a slide that was hidden,
// nor on a pager button that the move disabled: it goes to the slide now
// shown, or to the pager button that still leads somewhere.
function moveSlide(dir) {
  const before = deck.slides[deck.at];
  const focused = document.activeElement;
  showSlide(deck.at + dir, dir);
  const now = deck.slides[deck.at];
  if (before && now !== before && (focused === el.news || before.contains(focused))) now.focus();
  else if (focused instanceof HTMLButtonElement && focused.disabled) (dir > 0 ? el.prev : el.next).focus();
}

function onNewsKey(e) {
  if (e.key === 'ArrowLeft') moveSlide(-1);
  else if (e.key === 'ArrowRight') moveSlide(1);
  else return;
  e.preventDefault();
}
