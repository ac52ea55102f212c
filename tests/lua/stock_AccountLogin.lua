-- Our own stand-in for the game's stock login-screen script (Interface/GlueXML/AccountLogin.lua),
-- which belongs to the game and is not in this repository. It defines the stock handlers the
-- launcher's additions wrap, and records that they ran, so the tests can build an archive and
-- run the additions without the game's file.

STANDIN_CALLS = STANDIN_CALLS or {}

function AccountLogin_OnLoad(self)
  table.insert(STANDIN_CALLS, "stock OnLoad")
end

function AccountLogin_OnShow(self)
  table.insert(STANDIN_CALLS, "stock OnShow, accountList=" .. tostring(GetSavedAccountList()))
end

function AccountLogin_Login()
  table.insert(STANDIN_CALLS, "stock Login, password=" .. AccountLoginPasswordEdit:GetText())
end
