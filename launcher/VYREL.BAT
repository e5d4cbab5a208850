REM 格子パターンを基準点から方向点へ並べて作図（Vyrel）
@echo off
REM #jww
REM #cd
REM #1基準点を指示してください
REM #2-方向点を指示してください
REM #e
rem "#1" asks for the base point, "#2-" for the direction point with a
rem temporary line from it. jww writes them into JWC_TEMP.TXT as
rem "hp1   x y" and "hp2-  x y", the numbers lined up after the tags;
rem vyrel.exe reads x and y of both.
rem The host has written JWC_TEMP.TXT into this folder (#cd), its first line
rem "hq", and reads it back once this file ends: still beginning with "hq",
rem it tells the host that nothing changed; the drawing of vyrel.exe copied
rem over it is what the host draws. vyrel.exe removes a temp.txt of an
rem earlier run as it starts and writes temp.txt only on the draw command,
rem first as temp.txt.tmp, which it leaves behind only when it was killed;
rem jwc_temp.new is the copy below, left behind only when this file was
rem ended during it.
rem "start /w" waits for the window to close; the empty title keeps a quoted
rem path from being taken as the title.
setlocal
if exist "temp.txt.tmp" del "temp.txt.tmp"
if exist "jwc_temp.new" del "jwc_temp.new"
start "" /w "%~dp0vyrel.exe"
rem The exit code of vyrel.exe: 0, temp.txt is its drawing or holds none;
rem 2, another host window's Vyrel is open in this folder, whose files are
rem its own and whose launcher may have copied its drawing over the folder's
rem one JWC_TEMP.TXT meanwhile; 3, temp.txt still holds an earlier drawing
rem that vyrel.exe could neither remove nor empty. On 2, 3 and every other
rem code (vyrel.exe killed or crashed, below 0 for a crash) this host is
rem told that nothing changed. "if errorlevel N" holds for N and above.
if errorlevel 2 if not errorlevel 3 goto taken
if errorlevel 1 goto nothing
if not errorlevel 0 goto nothing
if not exist "temp.txt" goto done
rem An empty temp.txt holds no drawing (an earlier one that vyrel.exe
rem emptied, or no copy placed): the host keeps its own file.
for %%f in ("temp.txt") do if %%~zf==0 goto copied
rem The drawing reaches JWC_TEMP.TXT whole or not at all: it is copied
rem beside it, then put in its place in one step, so that a console closed
rem during the copy of a large drawing leaves the host its own file. A virus
rem scanner or a sync client may hold either file for a moment: both steps
rem are tried again after a pause of about a second (ping waits, in every
rem cmd), and temp.txt goes only once its drawing is in place. When every
rem try fails the user is told and the drawing stays in temp.txt until a key
rem is pressed. After copy only "if errorlevel" tells a failure in every
rem cmd; after move, a copy still there does.
set vyrel_tries=0
:copy
copy /y /b "temp.txt" "jwc_temp.new" >nul
if errorlevel 1 goto again
move /y "jwc_temp.new" "JWC_TEMP.TXT" >nul
if not exist "jwc_temp.new" goto copied
:again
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
if exist "jwc_temp.new" del "jwc_temp.new"
goto :eof
:nothing
echo hq>"JWC_TEMP.TXT"
goto done
:taken
echo hq>"JWC_TEMP.TXT"
