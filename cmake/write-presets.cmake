# Writes cmake/platform-presets.json, which CMakePresets.json includes: for
# each architecture of cmake/platforms.txt a configure, build, test, package
# and workflow preset of its static program, static-NAME, and for each
# cross-built one the same of its packaged program, NAME; all alike but for
# the name, so that `cmake --workflow --preset NAME` builds it, runs the
# whole suite through its runner and makes its package. Run it after
# changing the list:
#   cmake -P cmake/write-presets.cmake [OUTPUT]
# (a test checks that the file in the tree is what it writes).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
set(output ${CMAKE_CURRENT_LIST_DIR}/platform-presets.json)
if(CMAKE_ARGV3)
    set(output ${CMAKE_ARGV3})
endif()

# The presets of one program: @preset@ is its name, @base@ the hidden
# presets it inherits from, @generator@ its package; the rest comes from
# the platform's line.
set(configure_template [[
    {
      "name": "@preset@",
      "displayName": "@title@",
      "inherits": "@base@",
      "cacheVariables": {
        "MINIMUM_PLATFORM": "@name@"
      }
    },
]])
set(build_template [[
    {
      "name": "@preset@",
      "configurePreset": "@preset@"
    },
]])
set(test_template [[
    {
      "name": "@preset@",
      "displayName": "The suite built for @name@, run by @runner@",
      "inherits": "@suite@",
      "configurePreset": "@preset@"
    },
]])
set(package_template [[
    {
      "name": "@preset@",
      "configurePreset": "@preset@",
      "generators": [
        "@generator@"
      ],
      "packageDirectory": "${sourceDir}/build/@preset@/package"
    },
]])
set(workflow_template [[
    {
      "name": "@preset@",
      "steps": [
        {
          "type": "configure",
          "name": "@preset@"
        },
        {
          "type": "build",
          "name": "@preset@"
        },
        {
          "type": "test",
          "name": "@preset@"
        },
        {
          "type": "package",
          "name": "@preset@"
        }
      ]
    },
]])

set(parts configure build test package workflow)
foreach(part IN LISTS parts)
    set(${part} "")
endforeach()
# add(PRESET BASE SUITE GENERATOR TITLE): the presets of one program.
macro(add preset_ base_ suite_ generator_ title_)
    set(preset ${preset_})
    set(base ${base_})
    set(suite ${suite_})
    set(generator ${generator_})
    set(title "${title_}")
    foreach(part IN LISTS parts)
        string(CONFIGURE "${${part}_template}" text @ONLY)
        string(APPEND ${part} "${text}")
    endforeach()
endmacro()

minimum_platforms(names)
foreach(name IN LISTS names)
    minimum_platform(${name} platform)
    set(triple ${platform_triple})
    # The processor its programs run on, in words.
    string(REGEX REPLACE ",.*" "" processor "${platform_cpu}")
    if(platform_runner STREQUAL "qemu")
        set(runner "${platform_qemu} as ${processor}")
    elseif(platform_runner STREQUAL "loader")
        set(runner "its loader, the program by ${platform_qemu} as ${processor}")
    else()
        set(runner "itself")
    endif()
    if(platform_runner STREQUAL "native")
        add(static-${name} static-native native TGZ
            "${platform_description}: a static program against musl")
    else()
        add(${name} cross emulated DEB "${platform_description}: cross-built with ${triple}-g++")
        add(static-${name} static-cross emulated TGZ
            "${platform_description}: a static program against musl, cross-built with ${triple}-g++")
    endif()
endforeach()
foreach(part IN LISTS parts)
    string(REGEX REPLACE ",\n$" "\n" ${part} "${${part}}")
endforeach()

file(WRITE ${output} "{
  \"version\": 6,
  \"configurePresets\": [
    {
      \"name\": \"cross\",
      \"hidden\": true,
      \"binaryDir\": \"\${sourceDir}/build/\${presetName}\",
      \"toolchainFile\": \"\${sourceDir}/cmake/linux-cross.cmake\",
      \"cacheVariables\": {
        \"CMAKE_BUILD_TYPE\": \"Release\",
        \"MINIMUM_WERROR\": \"ON\",
        \"MINIMUM_RELEASE_TESTS\": \"ON\"
      }
    },
    {
      \"name\": \"static-cross\",
      \"hidden\": true,
      \"inherits\": \"cross\",
      \"cacheVariables\": {
        \"MINIMUM_STATIC\": \"ON\"
      }
    },
    {
      \"name\": \"static-native\",
      \"hidden\": true,
      \"binaryDir\": \"\${sourceDir}/build/\${presetName}\",
      \"cacheVariables\": {
        \"CMAKE_BUILD_TYPE\": \"Release\",
        \"CMAKE_CXX_COMPILER\": \"g++\",
        \"MINIMUM_WERROR\": \"ON\",
        \"MINIMUM_RELEASE_TESTS\": \"ON\",
        \"MINIMUM_STATIC\": \"ON\"
      }
    },
${configure}  ],
  \"buildPresets\": [
${build}  ],
  \"testPresets\": [
    {
      \"name\": \"native\",
      \"hidden\": true,
      \"output\": {
        \"outputOnFailure\": true
      },
      \"execution\": {
        \"jobs\": 256,
        \"resourceSpecFile\": \"test-resources.json\",
        \"noTestsAction\": \"error\"
      }
    },
    {
      \"name\": \"emulated\",
      \"hidden\": true,
      \"inherits\": \"native\",
      \"environment\": {
        \"MINIMUM_CASES\": \"300\"
      }
    },
${test}  ],
  \"packagePresets\": [
${package}  ],
  \"workflowPresets\": [
${workflow}  ]
}
")
