# The browser build has no libcurl: HTTP goes through the browser's fetch (engine/net/fetch).
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl INTERFACE IMPORTED)
endif()
set(CURL_FOUND TRUE)
