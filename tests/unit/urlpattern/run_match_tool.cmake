# Feeds tool_input.jsonl to corvane-urlpattern-match and compares its output
# with tool_expected.jsonl line for line.
execute_process(COMMAND ${TOOL} INPUT_FILE ${DIR}/tool_input.jsonl OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "corvane-urlpattern-match exited with ${status}")
endif()
file(READ ${DIR}/tool_expected.jsonl expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "unexpected output:\n${actual}\nexpected:\n${expected}")
endif()
