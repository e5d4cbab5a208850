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
rem count, so it goes before and after, and so does temp.txt.tmp, which
rem vyrel.exe writes first and leaves behind only when it was killed.
rem "start /w" waits for the window to close; the empty title keeps a quoted
rem path from being taken as the title.
if exist "temp.txt" del "temp.txt"
if exist "temp.txt.tmp" del "temp.txt.tmp"
start "" /w "%~dp0vyrel.exe"
if exist "temp.txt" copy /y /b "temp.txt" "JWC_TEMP.TXT" >nul
if exist "temp.txt" del "temp.txt"
if exist "temp.txt.tmp" del "temp.txt.tmp"
