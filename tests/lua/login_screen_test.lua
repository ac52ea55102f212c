-- The launcher's login-screen additions run in Lua 5.1 against a small stand-in of the game's
-- login API. Usage: lua5.1 login_screen_test.lua STOCK_SCRIPT ADDITIONS_SCRIPT
local stock_path, additions_path = arg[1], arg[2]

local failures = 0
local function check(condition, what)
  if not condition then
    failures = failures + 1
    io.stderr:write("FAILED: " .. what .. "\n")
  end
end
local function check_equal(actual, expected, what)
  check(actual == expected, what .. ": expected " .. tostring(expected) .. ", got " ..
    tostring(actual))
end

-- A frame, texture or edit box of the stand-in: just enough state for the additions.
local function new_widget(fields)
  local widget = { shown = true, scripts = {}, text = "", width = 0, height = 0 }
  for key, value in pairs(fields or {}) do
    widget[key] = value
  end
  function widget:IsShown() return self.shown end
  function widget:SetScript(event, handler) self.scripts[event] = handler end
  function widget:GetWidth() return self.width end
  function widget:GetHeight() return self.height end
  function widget:GetText() return self.text end
  function widget:SetText(text) self.text = text end
  function widget:SetAllPoints(target) self.all_points = target end
  function widget:SetTexture(path) self.texture = path end
  function widget:SetTexCoord(...) self.tex_coord = { ... } end
  function widget:CreateTexture(name, layer)
    local texture = new_widget({ layer = layer, parent = self })
    self.textures = self.textures or {}
    table.insert(self.textures, texture)
    return texture
  end
  return widget
end

-- A fresh game with its login screen loaded: the stand-in stock script, then the additions.
local function start_game(options)
  local game = {
    now = options.now or 1000,
    account_list = options.account_list,
    tos = options.tos == nil and 1 or options.tos,
    frames = {},
    logins = 0,
  }
  local env = setmetatable({}, { __index = _G })
  env.STANDIN_CALLS = {}
  env.GetSavedAccountList = function() return game.account_list end
  env.SetSavedAccountList = function(text) game.account_list = text end
  env.time = function() return game.now end
  env.TOSAccepted = function() return game.tos end
  env.CreateFrame = function(kind, name, parent)
    local frame = new_widget({ kind = kind, parent = parent })
    table.insert(game.frames, frame)
    return frame
  end
  env.AccountLogin = new_widget({ width = options.width or 1920, height = options.height or 1080 })
  env.AccountLoginUI = new_widget()
  env.AccountLoginAccountEdit = new_widget({ text = options.account or "demo" })
  env.AccountLoginPasswordEdit = new_widget()
  env.GlueDialog = new_widget({ shown = false })
  env.TOSFrame = new_widget({ shown = false })
  for _, path in ipairs({ stock_path, additions_path }) do
    local chunk = assert(loadfile(path))
    setfenv(chunk, env)
    chunk()
  end
  local stock_login = env.AccountLogin_Login
  env.AccountLogin_Login = function()
    game.logins = game.logins + 1
    stock_login()
  end
  env.AccountLogin_OnLoad(env.AccountLogin)
  game.env = env
  function game:show() env.AccountLogin_OnShow(env.AccountLogin) end
  function game:update(times)
    for _ = 1, times or 1 do
      for _, frame in ipairs(self.frames) do
        if frame.scripts.OnUpdate then
          frame.scripts.OnUpdate(frame, 0.016)
        end
      end
    end
  end
  function game:painting() return env.AccountLoginUI.textures[1] end
  return game
end

-- Auto-login with the carrier.
do
  local game = start_game({ account_list = "KVQ-Tk7q2-1200", now = 1000 })
  game:show()
  check_equal(game.account_list, "", "a carrier is wiped at once")
  check_equal(game.env.STANDIN_CALLS[2], "stock OnShow, accountList=",
    "the stock screen never sees the carrier")
  game:update(5)
  check_equal(game.logins, 1, "a valid ticket logs in once")
  check_equal(game.env.AccountLoginPasswordEdit:GetText(), "Tk7q2", "the ticket is the password")
  check_equal(game.frames[1].parent, game.env.AccountLogin, "the driver is a child of the screen")
  game:show()
  game:update(5)
  check_equal(#game.frames, 1, "a second show makes no second driver")
  check_equal(game.logins, 1, "a failed attempt is not repeated")
end

do
  local game = start_game({ account_list = "KVQ-abc-1200", tos = nil })
  game.tos = false
  game.env.GlueDialog.shown = true
  game.env.AccountLoginUI.shown = false
  game:show()
  for _, blocker in ipairs({ "dialog", "ui", "tos" }) do
    game:update(3)
    check_equal(game.logins, 0, "no attempt while blocked by " .. blocker)
    if blocker == "dialog" then game.env.GlueDialog.shown = false end
    if blocker == "ui" then game.env.AccountLoginUI.shown = true end
    if blocker == "tos" then game.tos = 1 end
  end
  game:update(3)
  check_equal(game.logins, 1, "the attempt runs once nothing blocks it")
end

local no_attempt_cases = {
  { name = "expired carrier", account_list = "KVQ-abc-999", wiped = true },
  { name = "carrier expiring now", account_list = "KVQ-abc-1000", wiped = true },
  { name = "empty account field", account_list = "KVQ-abc-1200", account = "", wiped = true },
  { name = "hyphen in ticket", account_list = "KVQ-ab-c-1200", wiped = true },
  { name = "underscore in ticket", account_list = "KVQ-ab_c-1200", wiped = true },
  { name = "no expiry", account_list = "KVQ-abc-", wiped = true },
  { name = "not a carrier", account_list = "!demo|other", wiped = false },
  { name = "no account list", account_list = nil, wiped = false },
}
for _, case in ipairs(no_attempt_cases) do
  local game = start_game({ account_list = case.account_list, account = case.account })
  game:show()
  game:update(5)
  check_equal(game.logins, 0, case.name .. " makes no attempt")
  check_equal(game.env.AccountLoginPasswordEdit:GetText(), "", case.name .. " types nothing")
  check_equal(game.account_list, case.wiped and "" or case.account_list,
    case.name .. (case.wiped and " is wiped" or " stays"))
end

do
  local game = start_game({ account_list = "KVQ-abc-1010" })
  game.tos = nil
  game:show()
  game:update(2)
  game.now = 1011
  game.tos = 1
  game:update(2)
  check_equal(game.logins, 0, "a ticket that expires while the screen waits is dropped")
end

-- The painting.
do
  local game = start_game({})
  local painting = game:painting()
  check_equal(game.env.STANDIN_CALLS[1], "stock OnLoad", "the stock OnLoad runs first")
  check_equal(painting.layer, "BACKGROUND", "the painting is in the background layer")
  check_equal(painting.all_points, game.env.AccountLoginUI, "the painting covers the login UI")
  check_equal(painting.texture, "Interface\\Glues\\Common\\Hollowmere-Login", "texture path")
end

local function near(a, b) return math.abs(a - b) < 1e-9 end
local fit_cases = {
  { name = "wide", width = 2560, height = 1080, coords = { 0, 1, 0.125, 0.875 } },
  { name = "tall", width = 1280, height = 1024, coords = { 0.1484375, 0.8515625, 0, 1 } },
  { name = "exact 16:9", width = 1920, height = 1080, coords = { 0, 1, 0, 1 } },
}
for _, case in ipairs(fit_cases) do
  local game = start_game({ width = case.width, height = case.height })
  local coords = game:painting().tex_coord
  for i = 1, 4 do
    check(coords and near(coords[i], case.coords[i]),
      case.name .. " screen: coordinate " .. i .. " is " .. case.coords[i])
  end
end

do
  local game = start_game({ width = 0, height = 1080 })
  check_equal(game:painting().tex_coord, nil, "a screen without a size is not fitted")
  game.env.AccountLogin.width = 2560
  game.env.AccountLogin.scripts.OnSizeChanged(game.env.AccountLogin)
  check(near(game:painting().tex_coord[3], (1 - 0.75) / 2), "a size change fits again")
  game.env.AccountLogin.width = 1280
  game.env.AccountLogin.height = 1024
  game:show()
  check(near(game:painting().tex_coord[1], (1 - 0.703125) / 2), "every show fits again")
end

if failures > 0 then
  os.exit(1)
end
