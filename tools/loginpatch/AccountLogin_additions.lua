
-- Hollowmere additions, appended to the game's stock login-screen script by the launcher's build.
--
-- One-time login: the launcher writes "KVQ-<ticket>-<expires>" as the accountList setting just
-- before it starts the game. The carrier is wiped as soon as it is read, and the ticket is typed
-- into the password field once; the realm spends a ticket on its first use, so a failed attempt
-- is never repeated and the normal password form stays.
--
-- The painting: the realm's own picture over the stock 3D scene. The scene stays loaded (the
-- stock screen keeps driving its model); the picture only covers it, cropped to stay 16:9.

local KVQ_ticket = nil
local KVQ_expires = nil
local KVQ_driver = nil
local KVQ_painting = nil

local KVQ_StockOnLoad = AccountLogin_OnLoad
local KVQ_StockOnShow = AccountLogin_OnShow

local function KVQ_ForgetTicket()
  KVQ_ticket = nil
  KVQ_expires = nil
end

-- Reads and wipes the carrier; remembers its ticket while it has not expired.
local function KVQ_TakeCarrier()
  local carrier = GetSavedAccountList()
  if type(carrier) ~= "string" or string.sub(carrier, 1, 4) ~= "KVQ-" then
    return
  end
  SetSavedAccountList("")
  local ticket, expires = string.match(carrier, "^KVQ%-(%w+)%-(%d+)$")
  if ticket and tonumber(expires) > time() then
    KVQ_ticket = ticket
    KVQ_expires = tonumber(expires)
  end
end

-- Nil, false and 0 all count as terms not yet accepted.
local function KVQ_TermsAccepted()
  local accepted = TOSAccepted()
  return accepted ~= nil and accepted ~= false and accepted ~= 0
end

-- Runs on every frame until the one attempt has been made.
local function KVQ_LoginAttempt()
  if not KVQ_ticket then
    return
  end
  if time() > KVQ_expires then
    KVQ_ForgetTicket()
    return
  end
  if not AccountLoginUI:IsShown() or GlueDialog:IsShown() or TOSFrame:IsShown()
      or not KVQ_TermsAccepted() then
    return
  end
  local ticket = KVQ_ticket
  KVQ_ForgetTicket()
  local account = AccountLoginAccountEdit:GetText()
  if account == nil or account == "" then
    return
  end
  AccountLoginPasswordEdit:SetText(ticket)
  AccountLogin_Login()
end

-- Crops the 16:9 painting to the screen: the top and bottom on wide screens, the sides on tall.
local function KVQ_FitPainting()
  if not KVQ_painting then
    return
  end
  local width, height = AccountLogin:GetWidth(), AccountLogin:GetHeight()
  if not width or not height or width <= 0 or height <= 0 then
    return
  end
  local screen, ratio = width / height, 16 / 9
  if screen > ratio then
    local f = ratio / screen
    KVQ_painting:SetTexCoord(0, 1, (1 - f) / 2, (1 + f) / 2)
  else
    local f = screen / ratio
    KVQ_painting:SetTexCoord((1 - f) / 2, (1 + f) / 2, 0, 1)
  end
end

local function KVQ_OnShowWithTicket(...)
  KVQ_TakeCarrier()
  KVQ_StockOnShow(...)
  if KVQ_ticket and not KVQ_driver then
    KVQ_driver = CreateFrame("Frame", nil, AccountLogin)
    KVQ_driver:SetScript("OnUpdate", KVQ_LoginAttempt)
  end
end

function AccountLogin_OnShow(...)
  KVQ_OnShowWithTicket(...)
  KVQ_FitPainting()
end

function AccountLogin_OnLoad(...)
  KVQ_StockOnLoad(...)
  KVQ_painting = AccountLoginUI:CreateTexture(nil, "BACKGROUND")
  KVQ_painting:SetAllPoints(AccountLoginUI)
  KVQ_painting:SetTexture("Interface\\Glues\\Common\\Hollowmere-Login")
  AccountLogin:SetScript("OnSizeChanged", KVQ_FitPainting)
  KVQ_FitPainting()
end
