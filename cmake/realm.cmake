# The realm's build-time constants. A realm operator sets the real values at configure time, e.g.
#   cmake --preset release -DHOLLOWMERE_SITE_ORIGIN=https://example.org -DHOLLOWMERE_UPDATER_KEY=...
# The defaults are placeholders for development builds.
set(HOLLOWMERE_SITE_ORIGIN "https://hollowmere.example" CACHE STRING "Realm site origin (https, no trailing slash)")
set(HOLLOWMERE_REALM_NAME "Hollowmere" CACHE STRING "Realm name written into the game's settings")
set(HOLLOWMERE_COMMUNITY_HOST "community.example" CACHE STRING
    "Outside community site whose links open_url allows (bare and with www.)")
set(HOLLOWMERE_RAW_FILE_ORIGIN "https://raw.githubusercontent.com" CACHE STRING
    "https origin of GitHub's raw-file host for improvement files")
set(HOLLOWMERE_UPDATER_KEY "" CACHE STRING
    "Base64 (152 characters) of the minisign public key file that signs launcher builds")
set(HOLLOWMERE_DIGEST_D3D9 "0000000000000000000000000000000000000000000000000000000000000000" CACHE STRING
    "SHA-256 of the published d3d9.dll build")
set(HOLLOWMERE_DIGEST_VERSION "0000000000000000000000000000000000000000000000000000000000000000" CACHE STRING
    "SHA-256 of the published version.dll build")
set(HOLLOWMERE_DIGEST_WOW_OPTIMIZE "0000000000000000000000000000000000000000000000000000000000000000" CACHE STRING
    "SHA-256 of the published wow_optimize.dll build")
set(HOLLOWMERE_DIGEST_AWESOME_WOTLK "0000000000000000000000000000000000000000000000000000000000000000" CACHE STRING
    "SHA-256 of the published AwesomeWotlkLib.dll build")
# Development builds (the dev and asan presets, and with them ./run and the tests) let
# HOLLOWMERE_ORIGIN, HOLLOWMERE_RAW_FILE_ORIGIN, HOLLOWMERE_CA_FILE and the window tests'
# HOLLOWMERE_TEST_* variables stand in for the values above. A player's build (the default, the
# release preset, every package) ignores them: its environment cannot send the login elsewhere.
option(HOLLOWMERE_DEV_OVERRIDES
       "Honour the development environment variables (dev and test builds only)" OFF)
set(HOLLOWMERE_DIGEST_RESHADE_D3D9 "0000000000000000000000000000000000000000000000000000000000000000" CACHE STRING
    "SHA-256 of the retired ReShade d3d9.dll build")
