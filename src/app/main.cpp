/*
 * Entry point: passes the raw arguments unchanged to corvane::app::run.
 */
#include "app/startup.h"

int main(int argc, char** argv) { corvane::app::run(argc, argv); }
