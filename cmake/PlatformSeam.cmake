# SDL is reached only from engine/platform. Targets given to pellmar_forbid_sdl see a folder of
# SDL's header names (bare and under SDL2/) that each stop the compile with a message, searched
# before the system folders, so neither <SDL.h> nor <SDL2/SDL.h> reaches the real headers.
set(PELLMAR_SDL_POISON_DIR ${CMAKE_BINARY_DIR}/sdl-poison)
set(PELLMAR_SDL_POISON_MESSAGE
    "SDL is reached only from engine/platform: the rest of the engine, the framework and the game build without it")

# Called where SDL2_INCLUDE_DIRS is known (engine/CMakeLists.txt).
function(pellmar_make_sdl_poison)
  set(names SDL.h SDL_image.h SDL_ttf.h)
  foreach(dir IN LISTS SDL2_INCLUDE_DIRS)
    file(GLOB found RELATIVE ${dir} ${dir}/SDL*.h)
    list(APPEND names ${found})
  endforeach()
  list(REMOVE_DUPLICATES names)
  foreach(name IN LISTS names)
    foreach(path ${name} SDL2/${name})
      # Written only when changed, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${PELLMAR_SDL_POISON_DIR}/${path}
           CONTENT "#error \"${PELLMAR_SDL_POISON_MESSAGE} (${path}).\"\n")
    endforeach()
  endforeach()
endfunction()

# pellmar_forbid_sdl(target [PRIVATE]): PRIVATE poisons the target's own sources only, for the
# engine, whose platform target links it and must still reach the real headers.
function(pellmar_forbid_sdl target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} BEFORE INTERFACE ${PELLMAR_SDL_POISON_DIR})
  elseif(ARGV1 STREQUAL "PRIVATE")
    target_include_directories(${target} BEFORE PRIVATE ${PELLMAR_SDL_POISON_DIR})
  else()
    target_include_directories(${target} BEFORE PUBLIC ${PELLMAR_SDL_POISON_DIR})
  endif()
endfunction()
