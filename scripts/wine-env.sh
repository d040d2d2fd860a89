# The environment Zindle's Windows programs run in under Wine, sourced by the scripts that start
# them (build, test, bench and ./zindle): code pages 1251/866 as on a Russian Windows, no Wine
# chatter, no offer to install Mono or Gecko. The build's wine-run.sh sets the same per program.

# zindle_wine_env BUILD: the environment, with the locale the build made in BUILD/locale where
# the machine lacks it. A shell cannot take a locale from LOCPATH, which it only hands on.
zindle_wine_env() {
  [ -d "$1/locale/ru_RU.UTF-8" ] && export LOCPATH="$1/locale"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ru_RU.UTF-8
}

# zindle_wine_locale: LC_ALL too, for a shell that runs Wine itself: a caller's LC_ALL would win
# over LANG. Where the locale does not load, this shell keeps its own and says nothing.
zindle_wine_locale() {
  export LC_ALL=ru_RU.UTF-8 2>/dev/null
}

# zindle_make_prefix PREFIX ARCH: a Wine prefix of that kind (win32 or win64) where there is none.
zindle_make_prefix() {
  local prefix="$1" arch="$2"
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$prefix"
  env LC_ALL=ru_RU.UTF-8 WINEPREFIX="$prefix" WINEARCH="$arch" wineboot -i >/dev/null 2>&1 || true
  env LC_ALL=ru_RU.UTF-8 WINEPREFIX="$prefix" wineserver -w || true
}

# zindle_wineserver_keep PREFIX / zindle_wineserver_stop PREFIX: a server for the prefix kept
# alive until stopped (one already running is fine), so that programs started one after another
# do not each start Wine anew.
zindle_wineserver_keep() {
  WINEPREFIX="$1" wineserver -p 2>/dev/null || true
}
zindle_wineserver_stop() {
  WINEPREFIX="$1" wineserver -k 2>/dev/null || true
}
