# Writes cmake/platform-presets.json, which CMakePresets.json includes: for
# each cross-built architecture of cmake/platforms.txt, a configure, build,
# test, package and workflow preset, all alike but for the name, so that
# `cmake --workflow --preset NAME` builds it, runs the whole suite through
# its runner and makes its Debian package. Run it after changing the list:
#   cmake -P cmake/write-presets.cmake [OUTPUT]
# (a test checks that the file in the tree is what it writes).
include(${CMAKE_CURRENT_LIST_DIR}/platforms.cmake)
set(output ${CMAKE_CURRENT_LIST_DIR}/platform-presets.json)
if(CMAKE_ARGV3)
    set(output ${CMAKE_ARGV3})
endif()

# Each preset of a platform, with @name@, @triple@, @runner@ and
# @description@ taken from its line.
set(configure_template [[
    {
      "name": "@name@",
      "displayName": "@description@: cross-built with @triple@-g++",
      "inherits": "cross",
      "cacheVariables": {
        "MINIMUM_PLATFORM": "@name@"
      }
    },
]])
set(build_template [[
    {
      "name": "@name@",
      "configurePreset": "@name@"
    },
]])
set(test_template [[
    {
      "name": "@name@",
      "displayName": "The suite built for @name@, run by @runner@",
      "inherits": "emulated",
      "configurePreset": "@name@"
    },
]])
set(package_template [[
    {
      "name": "@name@",
      "configurePreset": "@name@",
      "generators": [
        "DEB"
      ],
      "packageDirectory": "${sourceDir}/build/@name@/package"
    },
]])
set(workflow_template [[
    {
      "name": "@name@",
      "steps": [
        {
          "type": "configure",
          "name": "@name@"
        },
        {
          "type": "build",
          "name": "@name@"
        },
        {
          "type": "test",
          "name": "@name@"
        },
        {
          "type": "package",
          "name": "@name@"
        }
      ]
    },
]])

minimum_platforms(names)
foreach(part configure build test package workflow)
    set(${part} "")
endforeach()
foreach(name IN LISTS names)
    minimum_platform(${name} platform)
    if(platform_runner STREQUAL "native")
        continue()
    endif()
    set(triple ${platform_triple})
    set(runner ${platform_runner})
    set(description ${platform_description})
    foreach(part configure build test package workflow)
        string(CONFIGURE "${${part}_template}" preset @ONLY)
        string(APPEND ${part} "${preset}")
    endforeach()
endforeach()
foreach(part configure build test package workflow)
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
        \"MINIMUM_WERROR\": \"ON\"
      }
    },
${configure}  ],
  \"buildPresets\": [
${build}  ],
  \"testPresets\": [
    {
      \"name\": \"emulated\",
      \"hidden\": true,
      \"output\": {
        \"outputOnFailure\": true
      },
      \"execution\": {
        \"jobs\": 8,
        \"noTestsAction\": \"error\"
      },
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
