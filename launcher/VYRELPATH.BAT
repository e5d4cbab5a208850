REM 格子パターンを指示した点の経路（折れ線）に沿って作図（Vyrel）
@echo off
REM #jww
REM #cd
REM #1始点を指示してください
REM #2-次の点を指示してください（最後の点のあとは［点指示終了］）
REM #99#
REM #e
rem The directives, as jww's published list of them describes them and as
rem other external programs use them: "#1" and "#2-" ask for points 1 and 2,
rem the "-" showing a temporary line from the point before; "#99#" goes on
rem asking for points after point 2, each with the temporary line, up to
rem point 99, until the user presses 点指示終了 on the control bar. jww
rem writes them as hp1, hp2-, hp3- ... into JWC_TEMP.TXT; vyrel.exe /path
rem reads them by their numbers and draws along each leg. Not checked in a
rem running jww here: the form of "#99#", the tags and the button come from
rem the list of directives and from files written by jww for another program.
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
start "" /w "%~dp0vyrel.exe" /path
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
