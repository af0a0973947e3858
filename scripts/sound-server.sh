# Sourced by the scripts that run tests. start_test_sound_server starts a private sound server with
# a silent sink: the speech voices that play through Qt's audio output need one to be heard at all.
# Only the tests that ask for it use it; without it they skip. The server ends with the script.
start_test_sound_server() {
  command -v pulseaudio >/dev/null || return 0
  sound_dir=$(mktemp -d)
  chmod 700 "$sound_dir"
  if XDG_RUNTIME_DIR="$sound_dir" pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
       --load="module-null-sink sink_name=quiet" --load="module-native-protocol-unix" 2>/dev/null; then
    export CORVANE_TEST_SOUND_SERVER="unix:$sound_dir/pulse/native"
  fi
  trap 'XDG_RUNTIME_DIR="$sound_dir" pulseaudio --kill 2>/dev/null || true; rm -rf "$sound_dir"' EXIT
}
