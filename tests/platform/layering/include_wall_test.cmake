# Compiles two one-line files against a platform room's include path: one including a platform
# header must build, one including a game header must not. Run by ctest with
#   -DCXX=<compiler> -DROOM=<name> -DINCLUDES=<dirs joined by |> -DSRC=<src> -DWORK=<scratch>
string(REPLACE "|" ";" dirs "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir ${dirs})
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK}")

# The control shows that the compiler and the path work at all, so the probe's failure below
# can only come from the missing game header.
file(WRITE "${WORK}/${ROOM}_platform.cpp" "#include \"platform/scene/scene.h\"\n")
execute_process(COMMAND "${CXX}" ${flags} "${WORK}/${ROOM}_platform.cpp"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ROOM}: a platform header does not compile on its own path:\n${err}")
endif()

foreach(header core/game_controller.h playfield/brick.h hud/main_canvas.h widgets/progress_bar.h
    app/level_file.h art/sounds.h)
  if(NOT EXISTS "${SRC}/${header}")
    message(FATAL_ERROR "${header} is gone from ${SRC}: name a game header that exists")
  endif()
  string(MAKE_C_IDENTIFIER "${header}" stem)
  file(WRITE "${WORK}/${ROOM}_${stem}.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" ${flags} "${WORK}/${ROOM}_${stem}.cpp"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${ROOM}: a platform file can include the game header ${header}")
  endif()
  if(NOT err MATCHES "No such file")
    message(FATAL_ERROR "${ROOM}: ${header} failed for another reason than being unseen:\n${err}")
  endif()
endforeach()
message(STATUS "${ROOM}: game headers are out of sight")
