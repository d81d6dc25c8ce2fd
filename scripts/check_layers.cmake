# Fails on an include that points up the layers: the engine includes only the engine, the
# physics layer (Classes/SDK/Tools/FyBox2d) only itself and the engine, the online layer
# (Classes/online) only itself and the engine (never the match, its screens or the menus), the
# game only what is below it; and the engine's sources never name the game. Catches what include roots cannot:
# a path relative to the including file ("../../Classes/...").
#   cmake -DROOT=<source tree> -P scripts/check_layers.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check_layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The layer a path belongs to, or "outside".
function(layer_of path out)
  file(RELATIVE_PATH rel "${ROOT}" "${path}")
  if(rel MATCHES "^engine/")
    set(${out} engine PARENT_SCOPE)
  elseif(rel MATCHES "^Classes/SDK/Tools/FyBox2d/")
    set(${out} gbox2d PARENT_SCOPE)
  elseif(rel MATCHES "^Classes/online/")
    set(${out} online PARENT_SCOPE)
  elseif(rel MATCHES "^Classes/")
    set(${out} game PARENT_SCOPE)
  elseif(rel MATCHES "^app/")
    set(${out} app PARENT_SCOPE)
  else()
    set(${out} outside PARENT_SCOPE)
  endif()
endfunction()

# What each layer may include, itself among them.
set(ALLOWED_engine engine)
set(ALLOWED_gbox2d engine gbox2d)
set(ALLOWED_online engine online)
set(ALLOWED_game engine gbox2d online game)
set(ALLOWED_app engine gbox2d online game app)
# Within the game, the match's model, its actors and its input sources (the bot among them, which
# sees the match through FyBotView, and the computer's rules) stand below the match screen and
# every view: none of them includes the screen, a dialog or another screen's view. (CMake's
# expressions take at most nine groups.)
set(MODEL_SIDE "^Classes/match/(actors/.*|(FyMatch|FyMatchInput|FyOpponentRules|FyHeadlessMatch|FyPlainPlayer|FyPadInput|FyKeyBindings|FyAutoplayBot|FyBotSkill)\\.(h|cpp)|FyCourt\\.h|FyBotView\\.h)$")
set(VIEWS "^Classes/(match/(FyGameScene[^/]*|FyGameButton\\.h|FyGameButtonPad\\.h|[^/]*Layer\\.h|FyBot(Screen|Headless)\\.h)|menus/.*|rewards/.*)$")
# The game's data stands below every screen: it names no match, menu or reward.
set(DATA_SIDE "^Classes/data/")
set(ABOVE_DATA "^Classes/(match|menus|rewards)/")
# Where a name is looked up: beside the including file, then the roots the targets give.
set(INCLUDE_ROOTS "${ROOT}" "${ROOT}/Classes" "${ROOT}/Classes/SDK/Cores" "${ROOT}/Classes/SDK/Tools/FyBox2d" "${ROOT}/Classes/online"
  "${ROOT}/app")

file(GLOB_RECURSE SOURCES LIST_DIRECTORIES false
  "${ROOT}/engine/*.h" "${ROOT}/engine/*.hpp" "${ROOT}/engine/*.cpp"
  "${ROOT}/Classes/*.h" "${ROOT}/Classes/*.hpp" "${ROOT}/Classes/*.cpp"
  "${ROOT}/app/*.h" "${ROOT}/app/*.hpp" "${ROOT}/app/*.cpp")

set(failures 0)
set(checked 0)
foreach(source ${SOURCES})
  math(EXPR checked "${checked} + 1")
  layer_of("${source}" from)
  file(RELATIVE_PATH source_rel "${ROOT}" "${source}")
  get_filename_component(source_dir "${source}" DIRECTORY)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" name "${line}")
    set(resolved "")
    foreach(dir "${source_dir}" ${INCLUDE_ROOTS})
      if(EXISTS "${dir}/${name}" AND NOT IS_DIRECTORY "${dir}/${name}")
        get_filename_component(resolved "${dir}/${name}" ABSOLUTE)
        break()
      endif()
    endforeach()
    if(resolved STREQUAL "")
      continue()  # a library's header
    endif()
    layer_of("${resolved}" to)
    file(RELATIVE_PATH resolved_rel "${ROOT}" "${resolved}")
    if(source_rel MATCHES "${MODEL_SIDE}" AND resolved_rel MATCHES "${VIEWS}")
      message("view include: ${source_rel} (match model) includes ${resolved_rel} (a view); the model, the actors and the input sources never include the screen or a view")
      math(EXPR failures "${failures} + 1")
    endif()
    if(source_rel MATCHES "${DATA_SIDE}" AND resolved_rel MATCHES "${ABOVE_DATA}")
      message("data include: ${source_rel} (game data) includes ${resolved_rel}; the data never includes the match, the menus or the rewards")
      math(EXPR failures "${failures} + 1")
    endif()
    if(NOT to IN_LIST ALLOWED_${from})
      string(REPLACE ";" ", " allowed "${ALLOWED_${from}}")
      message("upward include: ${source_rel} (${from}) includes ${resolved_rel} (${to}); ${from} may include only: ${allowed}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  if(from STREQUAL "engine")
    file(STRINGS "${source}" named REGEX "[Bb][Aa][Dd][Mm][Ii][Nn][Tt][Oo][Nn]")
    if(named)
      list(GET named 0 first)
      string(STRIP "${first}" first)
      message("engine names the game: ${source_rel}: ${first}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources under ${ROOT}")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer violation(s) in ${checked} files")
endif()
message("Layers: ${checked} files include only downwards")
