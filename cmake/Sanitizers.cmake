# A build for finding faults rather than for use: LOGARIX_SANITIZE puts
# AddressSanitizer and UndefinedBehaviorSanitizer on every object, and any
# report ends the process, so that a test cannot pass over one.
option(LOGARIX_SANITIZE "AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(LOGARIX_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer -g)
  add_link_options(${sanitizers})
endif()
