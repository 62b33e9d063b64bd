# cmake -DCOM=<SCRSEL.COM> -DBUDGET_FILE=<size-budget.txt> -P dos-size-budget.cmake
# Fails when the .COM has grown past the budget in BUDGET_FILE (its one line
# of digits); bench/size shows where the bytes went.
file(STRINGS "${BUDGET_FILE}" budget REGEX "^[0-9]+$")
if(NOT budget)
  message(FATAL_ERROR "${BUDGET_FILE}: no budget (a line of digits)")
endif()
file(SIZE "${COM}" size)
if(size GREATER budget)
  math(EXPR over "${size} - ${budget}")
  message(FATAL_ERROR "SCRSEL.COM is ${size} bytes, ${over} over its budget of ${budget} (run bench/size)")
endif()
message(STATUS "SCRSEL.COM: ${size} of ${budget} bytes")
