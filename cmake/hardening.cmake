# The hardening a distribution builds with: stack protector, fortified libc
# calls (not under the sanitizers), relocations read-only and bound at
# start, position-independent programs. The flags come from dpkg-buildflags where it exists, so a Debian
# package gets exactly Debian's; optimisation and debug flags stay the build
# type's.
option(ZORBIC_HARDEN "Compile and link with the distribution's hardening flags" ON)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()

if(ZORBIC_HARDEN)
  find_program(ZORBIC_DPKG_BUILDFLAGS dpkg-buildflags)
  if(ZORBIC_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-all"
                ${ZORBIC_DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # The build type chooses optimisation and debug information.
      list(FILTER flags EXCLUDE REGEX "^-(g|O)")
      set(zorbic_harden_${kind} ${flags})
    endforeach()
  else()
    set(zorbic_harden_CPPFLAGS -D_FORTIFY_SOURCE=2)
    set(zorbic_harden_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
    set(zorbic_harden_LDFLAGS -Wl,-z,relro -Wl,-z,now)
  endif()
  # Fortified calls need an optimised build; without one glibc warns. Under
  # the sanitizers they would hide memory accesses from the checks.
  if(ZORBIC_SANITIZE OR ZORBIC_FUZZ)
    list(FILTER zorbic_harden_CPPFLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  list(JOIN zorbic_harden_CPPFLAGS " " cpp)
  list(JOIN zorbic_harden_CXXFLAGS " " cxx)
  list(JOIN zorbic_harden_LDFLAGS " " ld)
  message(STATUS "Hardening: ${cpp} ${cxx} ${ld}")
  list(TRANSFORM zorbic_harden_CPPFLAGS REPLACE "^(-D_FORTIFY_SOURCE.*)$"
       "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:\\1>")
  target_compile_options(zorbic_flags INTERFACE ${zorbic_harden_CPPFLAGS} ${zorbic_harden_CXXFLAGS})
  target_link_options(zorbic_flags INTERFACE ${zorbic_harden_LDFLAGS})
endif()
