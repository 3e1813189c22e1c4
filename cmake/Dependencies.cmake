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

# whisper.cpp and ggml: by default the static build that scripts/setup makes from the release
# source, so every machine runs the same code. TAVRINE_SYSTEM_WHISPER takes a distribution's
# package instead (at or above the version floor).
set(TAVRINE_WHISPER_MIN_VERSION 1.8.1)
option(TAVRINE_SYSTEM_WHISPER "Use the distribution's whisper.cpp instead of the source build" OFF)
set(TAVRINE_WHISPER_PREFIX "${CMAKE_SOURCE_DIR}/third_party/whisper"
    CACHE PATH "Where scripts/setup installs the whisper.cpp source build")
if(TAVRINE_SYSTEM_WHISPER)
    find_package(whisper CONFIG QUIET)
    if(whisper_FOUND AND TARGET whisper)
        set(TAVRINE_WHISPER_VERSION "${whisper_VERSION}")
        set(TAVRINE_WHISPER_TARGET whisper)
    else()
        pkg_check_modules(WHISPER QUIET IMPORTED_TARGET whisper)
        if(NOT WHISPER_FOUND)
            message(FATAL_ERROR
                "whisper.cpp was not found: install the distribution's libwhisper-dev and "
                "libggml-dev (version ${TAVRINE_WHISPER_MIN_VERSION} or later), or configure "
                "without TAVRINE_SYSTEM_WHISPER to use the source build of scripts/setup.")
        endif()
        set(TAVRINE_WHISPER_VERSION "${WHISPER_VERSION}")
        set(TAVRINE_WHISPER_TARGET PkgConfig::WHISPER)
    endif()
    pkg_check_modules(GGML QUIET IMPORTED_TARGET ggml)
    set(TAVRINE_WHISPER_LICENSE "")
else()
    # First in the prefix path, so the ggml package that whisper's looks for is this build's too.
    list(PREPEND CMAKE_PREFIX_PATH "${TAVRINE_WHISPER_PREFIX}")
    find_package(whisper CONFIG QUIET NO_CMAKE_SYSTEM_PATH NO_SYSTEM_ENVIRONMENT_PATH)
    if(NOT whisper_FOUND OR NOT TARGET whisper)
        message(FATAL_ERROR
            "whisper.cpp was not found in ${TAVRINE_WHISPER_PREFIX}: run scripts/setup, which "
            "builds it from source there.")
    endif()
    # Its package names no version file that find_package reads; the config sets this.
    set(TAVRINE_WHISPER_VERSION "${WHISPER_VERSION}")
    set(TAVRINE_WHISPER_TARGET whisper)
    # whisper.cpp's licence covers ggml too ("The ggml authors").
    set(TAVRINE_WHISPER_LICENSE "${TAVRINE_WHISPER_PREFIX}/source/LICENSE")
endif()
if(TAVRINE_WHISPER_VERSION VERSION_LESS TAVRINE_WHISPER_MIN_VERSION)
    message(FATAL_ERROR
        "whisper.cpp ${TAVRINE_WHISPER_VERSION} was found, but ${TAVRINE_WHISPER_MIN_VERSION} "
        "or later is needed.")
endif()
message(STATUS "whisper.cpp ${TAVRINE_WHISPER_VERSION}")

find_program(TAVRINE_FFMPEG ffmpeg REQUIRED)
find_program(TAVRINE_FFPROBE ffprobe REQUIRED)
