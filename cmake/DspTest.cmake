# dsp_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one Qt Test executable and runs it in a fresh temporary working directory.
function(dsp_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/run_in_tmp.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false"
        TIMEOUT 300)
endfunction()

# dsp_add_scaled_run(<name> <test target> <scale factor>)
# Runs a test of dsp_add_test once more with the toolkit's scale factor, as on a screen set
# to that scale.
function(dsp_add_scaled_run name target factor)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/run_in_tmp.sh $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;QT_SCALE_FACTOR=${factor}"
        TIMEOUT 300)
endfunction()

# dsp_add_layout_test(<name> <source>)
# A test of the application's laid-out windows, run as on a laptop's screen and once more at
# 150 % on a full HD one.
function(dsp_add_layout_test name source)
    dsp_add_test(${name} SOURCES ${source} LIBS appcore dspresources dspemulator)
    set_target_properties(${name} PROPERTIES AUTOUIC OFF)
    target_include_directories(${name} PRIVATE
        $<TARGET_PROPERTY:appcore,BINARY_DIR>/appcore_autogen/include
        ${PROJECT_SOURCE_DIR}/tests/support)
    dsp_add_scaled_run(${name}_150 ${name} 1.5)
endfunction()
