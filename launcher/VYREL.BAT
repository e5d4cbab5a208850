REM 格子パターンを基準点から方向点へ並べて作図（Vyrel）
@echo off
REM #jww
REM #cd
REM #1基準点を指示してください
REM #2-方向点を指示してください
REM #e
rem The host has written JWC_TEMP.TXT into this folder (#cd) and reads it back
rem once this file ends. vyrel.exe writes temp.txt on the draw command and
rem nothing on the cancel command: then JWC_TEMP.TXT keeps the host's "hq"
rem line and the host draws nothing. A temp.txt of an earlier run must not
rem count, so it goes before, and so does temp.txt.tmp, which vyrel.exe
rem writes first and leaves behind only when it was killed.
rem "start /w" waits for the window to close; the empty title keeps a quoted
rem path from being taken as the title.
setlocal
if exist "temp.txt" del "temp.txt"
if exist "temp.txt.tmp" del "temp.txt.tmp"
start "" /w "%~dp0vyrel.exe"
rem Exit code 2: another host window's Vyrel is open in this folder. Its
rem files are its own, and its launcher may have copied its drawing over the
rem folder's one JWC_TEMP.TXT meanwhile: this host is told that nothing
rem changed.
if errorlevel 2 if not errorlevel 3 goto taken
if not exist "temp.txt" goto done
rem A virus scanner or a sync client may hold JWC_TEMP.TXT for a moment: the
rem copy is tried again after a pause of about a second (ping waits, in every
rem cmd), and temp.txt goes only once it is copied. When every try fails the
rem user is told and the drawing stays in temp.txt until a key is pressed.
rem After copy only "if errorlevel" tells a failure in every cmd.
set vyrel_tries=0
:copy
copy /y /b "temp.txt" "JWC_TEMP.TXT" >nul
if not errorlevel 1 goto copied
set /a vyrel_tries+=1
if %vyrel_tries% lss 5 goto wait
echo 作図を JWC_TEMP.TXT に書き込めませんでした。別のプログラムが JWC_TEMP.TXT を使用中です。
echo 作図は temp.txt に残っています。そのプログラムを閉じてから何かキーを押すと、もう一度書き込みます。
pause
set vyrel_tries=0
goto copy
:wait
ping -n 2 127.0.0.1 >nul
goto copy
:copied
del "temp.txt"
:done
if exist "temp.txt.tmp" del "temp.txt.tmp"
goto :eof
:taken
echo hq>"JWC_TEMP.TXT"
