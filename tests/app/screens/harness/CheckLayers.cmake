cmake_policy(SET CMP0057 NEW)
# Configures the project into a scratch folder with --graphviz and checks the libraries' layers:
# each library links only those below it, and the design system never reaches the shell.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P CheckLayers.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" -G Ninja
            -DBUILD_TESTING=OFF -DTAVRINE_BUILD_BENCH=OFF "--graphviz=${WORK_DIR}/deps.dot"
    RESULT_VARIABLE result
    OUTPUT_QUIET
    ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring failed: ${errors}")
endif()

file(READ "${WORK_DIR}/deps.dot" dot)
# Every direct edge is written as "nodeA" -> "nodeB" ... // From -> To; kept as "From>To".
string(REGEX MATCHALL "// [A-Za-z0-9_:]+ -> [A-Za-z0-9_:]+" edges "${dot}")
set(links)
foreach(edge IN LISTS edges)
    string(REGEX REPLACE "// ([A-Za-z0-9_:]+) -> ([A-Za-z0-9_:]+)" "\\1>\\2" link "${edge}")
    list(APPEND links "${link}")
endforeach()

# The layers, lowest first; a library may link only libraries of a lower layer.
set(layer_TavrineCore 0)
set(layer_TavrinePresentation 1)
set(layer_TavrineTheme 2)
set(layer_TavrineComponents 3)
set(layer_TavrineWelcome 4)
set(layer_TavrineTitlePrompt 4)
set(layer_TavrineScreens 5)
set(layer_TavrineApp 6)
set(failures)
foreach(link IN LISTS links)
    string(REPLACE ">" ";" pair "${link}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(DEFINED layer_${from} AND DEFINED layer_${to})
        if(NOT layer_${to} LESS layer_${from})
            list(APPEND failures "${from} -> ${to}")
        endif()
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "links against the layers: ${failures}")
endif()
foreach(required IN ITEMS "TavrineComponents>TavrinePresentation" "TavrineScreens>TavrineComponents"
                          "TavrineApp>TavrineScreens")
    if(NOT required IN_LIST links)
        message(FATAL_ERROR "expected link missing: ${required} (the graph was not read right)")
    endif()
endforeach()
message(STATUS "layers hold: ${links}")
