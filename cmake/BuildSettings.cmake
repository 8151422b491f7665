# Settings of the build: every base address, identifier and link the program
# needs. Each is a cache variable compiled into AppConfig, and each can be
# overridden at run time by the environment variable of the same name, so tests
# and local runs can point the program at the stand-in cloud.
set(LOOMVALE_BUILD_NUMBER "1" CACHE STRING "Build number shown beside the version")
set(LOOMVALE_DATABASE_URL "" CACHE STRING "Realtime-database base address")
set(LOOMVALE_FUNCTIONS_URL "" CACHE STRING "Cloud-functions base address")
set(LOOMVALE_GOOGLE_ACCOUNTS_URL "https://accounts.google.com" CACHE STRING "Google authorization endpoint host")
set(LOOMVALE_GOOGLE_OAUTH2_URL "https://oauth2.googleapis.com" CACHE STRING "Google token endpoint host")
set(LOOMVALE_GOOGLE_APIS_URL "https://www.googleapis.com" CACHE STRING "Google APIs host (user info, Drive)")
set(LOOMVALE_UPLOAD_SESSION_ORIGIN "https://www.googleapis.com" CACHE STRING "Scheme, host and port of resumable upload sessions")
set(LOOMVALE_DRIVE_WEB_URL "https://drive.google.com" CACHE STRING "Drive web application base address")
set(LOOMVALE_DRIVE_APP_URL "googledrive://drive.google.com" CACHE STRING "Drive application link scheme and host")
set(LOOMVALE_NOMINATIM_URL "https://nominatim.openstreetmap.org" CACHE STRING "Nominatim base address")
set(LOOMVALE_MAP_TILES_URL "https://tile.openstreetmap.org/{z}/{x}/{y}.png" CACHE STRING "Raster map tile address")
set(LOOMVALE_OAUTH_CLIENT_ID "" CACHE STRING "Google OAuth client identifier (public client)")
set(LOOMVALE_OAUTH_REDIRECT_SCHEME "loomvale" CACHE STRING "Scheme of the OAuth redirect")
set(LOOMVALE_TERMS_VERSION "2026-11-03" CACHE STRING "Version of the terms a user accepts")
set(LOOMVALE_TERMS_URL "https://loomvale.app/terms" CACHE STRING "Terms & Conditions page")
set(LOOMVALE_PRIVACY_URL "https://loomvale.app/privacy" CACHE STRING "Privacy Policy page")
set(LOOMVALE_ADMIN_EMAILS "" CACHE STRING "Comma-separated administrator allow-list")
set(LOOMVALE_SITE_URL "https://loomvale.app" CACHE STRING "Web site base address")
set(LOOMVALE_WEB_APP_URL "https://app.loomvale.app" CACHE STRING "Web app base address (join pages)")
set(LOOMVALE_HELP_URL "https://loomvale.app/help" CACHE STRING "Help page")
set(LOOMVALE_CONTACT_EMAIL "hello@loomvale.app" CACHE STRING "Contact e-mail address")
set(LOOMVALE_BETA_INVITE_URL "https://loomvale.app/beta" CACHE STRING "Beta invitation link")
set(LOOMVALE_STORE_URL "https://loomvale.app/download" CACHE STRING "Store link of the phone edition")
set(LOOMVALE_PHOTOS_ALBUMS_URL "https://photos.google.com/albums" CACHE STRING "Google Photos albums address")

configure_file(${CMAKE_SOURCE_DIR}/src/platform/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/platform/build_settings.h @ONLY)
