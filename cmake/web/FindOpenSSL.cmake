# OpenSSL's libcrypto built for WebAssembly into the browser build's prefix (no libssl: the
# browser speaks TLS itself).
if(NOT TARGET OpenSSL::Crypto)
  add_library(OpenSSL::Crypto STATIC IMPORTED)
  set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION ${GLIM_WEB_DEPS}/lib/libcrypto.a
                                                   INTERFACE_INCLUDE_DIRECTORIES ${GLIM_WEB_DEPS}/include)
endif()
set(OpenSSL_FOUND TRUE)
set(OPENSSL_FOUND TRUE)
