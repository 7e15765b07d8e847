# The content tool bakes a scene's navigation mesh beside the content, then
# finds it up to date on a second run; a scene it cannot load fails the run.
# Run as: cmake -DTOOL=... -DWORK=... -P bake_navmesh_test.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/scenes")
file(WRITE "${WORK}/scenes/Yard.json" [=[
{"objects": [
  {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "BoxCollider", "fields": {"size": [30, 1, 30]}}]},
  {"name": "Wall", "transform": {"position": [0, 1, 0]},
   "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 2, 10]}}]},
  {"name": "Navigation", "components": [{"type": "NavMeshSurface", "fields": {"cellSize": 0.25}}]}]}
]=])
execute_process(COMMAND "${TOOL}" --content "${WORK}" Yard RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Yard 100%" OR NOT out MATCHES "\\(baked\\)")
  message(FATAL_ERROR "first run: rc=${rc}\n${out}\n${err}")
endif()
file(GLOB meshes "${WORK}/navmesh/Yard-*.navmesh")
list(LENGTH meshes count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one baked mesh under ${WORK}/navmesh, found: ${meshes}")
endif()
execute_process(COMMAND "${TOOL}" --content "${WORK}" Yard RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\\(up to date\\)" OR out MATCHES "%")
  message(FATAL_ERROR "second run baked again: rc=${rc}\n${out}\n${err}")
endif()
execute_process(COMMAND "${TOOL}" --content "${WORK}" Missing RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a scene that cannot be loaded gave exit code ${rc}, not 1")
endif()
file(REMOVE_RECURSE "${WORK}")
