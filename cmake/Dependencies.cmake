# Outside libraries. Each missing one stops the configuration with a message that names the
# package to install (scripts/setup installs them all).
find_package(PkgConfig REQUIRED)

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Network DBus Test)
if(NOT TAVRINE_CORE_ONLY)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets Qml Quick QuickTest QuickTemplates2 Svg)
endif()

pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# OpenSSL's libcrypto (the model store's SHA-256); Qt's network module needs OpenSSL anyway.
pkg_check_modules(LIBCRYPTO QUIET IMPORTED_TARGET libcrypto)
if(NOT LIBCRYPTO_FOUND)
    message(FATAL_ERROR "OpenSSL's libcrypto was not found: install the package libssl-dev (qt6-base-dev, which scripts/setup installs, depends on it).")
endif()

set(TAVRINE_WHISPER_MIN_VERSION 1.8.1)
find_package(whisper CONFIG QUIET)
if(whisper_FOUND AND TARGET whisper)
    set(TAVRINE_WHISPER_VERSION "${whisper_VERSION}")
    set(TAVRINE_WHISPER_TARGET whisper)
else()
    pkg_check_modules(WHISPER QUIET IMPORTED_TARGET whisper)
    if(NOT WHISPER_FOUND)
        message(FATAL_ERROR
            "whisper.cpp was not found: install the packages libwhisper-dev and libggml-dev "
            "(version ${TAVRINE_WHISPER_MIN_VERSION} or later; scripts/setup does it).")
    endif()
    set(TAVRINE_WHISPER_VERSION "${WHISPER_VERSION}")
    set(TAVRINE_WHISPER_TARGET PkgConfig::WHISPER)
endif()
if(TAVRINE_WHISPER_VERSION VERSION_LESS TAVRINE_WHISPER_MIN_VERSION)
    message(FATAL_ERROR
        "whisper.cpp ${TAVRINE_WHISPER_VERSION} was found, but ${TAVRINE_WHISPER_MIN_VERSION} "
        "or later is needed (libwhisper-dev; scripts/setup installs it).")
endif()
pkg_check_modules(GGML QUIET IMPORTED_TARGET ggml)
message(STATUS "whisper.cpp ${TAVRINE_WHISPER_VERSION}")

find_program(TAVRINE_FFMPEG ffmpeg REQUIRED)
find_program(TAVRINE_FFPROBE ffprobe REQUIRED)
