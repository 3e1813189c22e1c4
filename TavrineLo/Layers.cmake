# The application's libraries in layers, lowest first: a library links only libraries of a
# lower layer, and sees only its own folders and those of what it links, so an include of a
# higher layer's header fails to compile and a link against the layers stops the configuration.

# tavrine_include_root(<target> <folder>...)
# Gives <target> an include root of its own, ${CMAKE_BINARY_DIR}/include/<target>, holding one
# link per source folder of the library (Presentation -> TavrineLo/Presentation), so sources
# keep writing "Presentation/TodayAction.h" while a library reaches only its own folders and,
# through its links, those of the libraries below it.
function(tavrine_include_root target)
    set(_root "${CMAKE_BINARY_DIR}/include/${target}")
    file(MAKE_DIRECTORY "${_root}")
    foreach(_folder IN LISTS ARGN)
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/TavrineLo/${_folder}" "${_root}/${_folder}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} PUBLIC "${_root}")
endfunction()

# The libraries a target links directly, public, private and interface-only alike.
function(_tavrine_direct_links target out)
    get_target_property(_private ${target} LINK_LIBRARIES)
    get_target_property(_interface ${target} INTERFACE_LINK_LIBRARIES)
    set(_links)
    foreach(_item IN LISTS _private _interface)
        # Private links of a static library are also written as $<LINK_ONLY:...> for its users.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _item "${_item}")
        if(TARGET "${_item}")
            list(APPEND _links "${_item}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _links)
    set(${out} "${_links}" PARENT_SCOPE)
endfunction()

# Stops the configuration when a library links one of its own or a higher layer. Run once
# every directory has declared its links (see the deferred call below).
function(tavrine_check_layers)
    # Each library's layer, lowest first.
    set(_layer_TavrineCore 0)
    set(_layer_TavrinePresentation 1)
    set(_layer_TavrineTheme 2)
    set(_layer_TavrineComponents 3)
    set(_layer_TavrineContext 3)
    set(_layer_TavrineWelcome 4)
    set(_layer_TavrineTitlePrompt 4)
    set(_layer_TavrineScreens 5)
    set(_layer_TavrineApp 6)
    set(_failures)
    set(_seen)
    foreach(_library TavrineCore TavrinePresentation TavrineTheme TavrineComponents TavrineContext
                     TavrineWelcome TavrineTitlePrompt TavrineScreens TavrineApp)
        _tavrine_direct_links(${_library} _links)
        foreach(_linked IN LISTS _links)
            if(DEFINED _layer_${_linked})
                list(APPEND _seen "${_library}>${_linked}")
                if(NOT _layer_${_linked} LESS _layer_${_library})
                    list(APPEND _failures "${_library} -> ${_linked}")
                endif()
            endif()
        endforeach()
    endforeach()
    if(_failures)
        list(JOIN _failures ", " _failures)
        message(FATAL_ERROR "Links against the layers (a library may link only libraries of a lower layer: "
                            "core < presentation < theme < components, context < welcome, title prompt < screens < shell): "
                            "${_failures}")
    endif()
    # A few links that must be there, so a misread of the link properties cannot pass unseen.
    foreach(_required TavrineComponents>TavrinePresentation TavrineContext>TavrinePresentation
                      TavrineScreens>TavrineComponents TavrineScreens>TavrineContext TavrineApp>TavrineScreens)
        if(NOT _required IN_LIST _seen)
            message(FATAL_ERROR "Layer check: expected link ${_required} not found (the links were not read right)")
        endif()
    endforeach()
endfunction()

# At the end of the top-level directory, after every library and test has declared its links.
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL tavrine_check_layers)
