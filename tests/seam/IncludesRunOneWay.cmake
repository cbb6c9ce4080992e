# cmake -DROOT=<source folder> -P IncludesRunOneWay.cmake
# Passes when no source includes a header of a layer or room above its own (docs/architecture.md:
# the engine, the framework, the game; inside the game, its rooms). Each rule is a folder's
# sources ("/**" with its subfolders) or the files matching a pattern, and the includes they must
# not name. The battle's registration (game/battle/BattleRegistration.cpp) names every room's types.
set(rules
    "engine/**=(framework|game)/"
    "framework/**=game/"
    "game/services/**=game/(app|battle|configs|metagame|ui|views)/"
    "game/configs/**=game/(app|battle|metagame|ui|views)/"
    "game/metagame/**=game/(app|battle|ui)/"
    "game/battle/*.h=game/(battle/[a-z]+|app|ui)/"
    "game/battle/field/**=game/(battle/(units|abilities|scenes)|app|ui)/"
    "game/battle/units/**=game/(battle/(field|abilities|scenes)|app|ui)/"
    "game/battle/abilities/**=game/(battle/scenes|app|ui)/"
    "game/ui/**=game/(battle/scenes|app)/")

set(found "")
foreach(rule IN LISTS rules)
  string(FIND "${rule}" "=" split)
  string(SUBSTRING "${rule}" 0 ${split} where)
  math(EXPR split "${split} + 1")
  string(SUBSTRING "${rule}" ${split} -1 forbidden)
  if(where MATCHES "/\\*\\*$")
    string(REGEX REPLACE "/\\*\\*$" "" where "${where}")
    file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${where}/*.h ${ROOT}/${where}/*.cpp)
  else()
    file(GLOB sources RELATIVE ${ROOT} ${ROOT}/${where})
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS ${ROOT}/${source} includes REGEX "^#include \"${forbidden}")
    foreach(include IN LISTS includes)
      string(APPEND found "\n  ${source}: ${include}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Includes against the layering:${found}")
endif()
message(STATUS "Every include runs one way.")
