# The one test of a build configured without GoogleTest: it fails and says
# why, so that a test run is never taken for a pass.
message(FATAL_ERROR "GoogleTest was not found when this build was "
  "configured, so the tests were not built. Install it (Debian: apt-get "
  "install libgtest-dev) and configure again.")
