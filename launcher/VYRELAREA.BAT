REM 格子パターンを面に割付（Vyrel）
@echo off
REM #jww
REM #cd
REM #1基準点を指示してください
REM #2-方向点を指示してください
REM #3-奥行きを決める点を指示してください
REM #e
rem 「#1」で基準点を、「#2-」で方向点を、「#3-」で奥行きを決める点を
rem （前の点から仮線を引いて）指示させる。jww は点を hp1、hp2-、hp3- の
rem 行で JWC_TEMP.TXT に書き、vyrel.exe /area が番号で読む。基準点から
rem 方向点への線に沿って段を並べ、3 点目を通る平行線まで重ねる。
rem jww はこのフォルダに JWC_TEMP.TXT（1 行目 hq）を書き、このファイルが
rem 終わると読み戻す。hq のままなら変更なし、vyrel.exe の作図が写されていれば
rem それを描く。temp.txt.tmp は強制終了した vyrel.exe の、jwc_temp.new は
rem 中断した写しの残り。
setlocal
if exist "temp.txt.tmp" del "temp.txt.tmp"
if exist "jwc_temp.new" del "jwc_temp.new"
rem ウィンドウが閉じるまで待つ（"" は題名。引用符つきのパスを題名にしない）。
start "" /w "%~dp0vyrel.exe" /area
rem 終了コード 0：temp.txt が作図（なければ作図なし）。2：別の jww の Vyrel が
rem このフォルダを使用中（そのファイルには触れない）。3：前の temp.txt を消せ
rem ない。0 以外（強制終了も）は jww に変更なしと伝える。
if errorlevel 2 if not errorlevel 3 goto taken
if errorlevel 1 goto nothing
if not errorlevel 0 goto nothing
if not exist "temp.txt" goto done
rem 記録のない temp.txt（空、空行だけ）は作図なし：jww のファイルはそのまま。
for %%f in ("temp.txt") do if %%~zf geq 4096 goto drawn
for /f "usebackq" %%l in ("temp.txt") do goto drawn
goto copied
:drawn
rem 作図は隣に写してから一度に JWC_TEMP.TXT と置き換える（途中で閉じても
rem jww のファイルが残る）。使用中なら約 1 秒おきに 5 回まで試し、だめなら
rem 知らせてキーを待つ。temp.txt は置き換えが済んでから消す。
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
set vyrel_then=done
goto hq
:taken
set vyrel_then=:eof
rem hq だけの JWC_TEMP.TXT（4 バイト）を書く。使用中なら写しと同じく試す。
:hq
set vyrel_tries=0
:hq_again
echo hq>"JWC_TEMP.TXT"
for %%f in ("JWC_TEMP.TXT") do if %%~zf==4 goto %vyrel_then%
set /a vyrel_tries+=1
if %vyrel_tries% lss 5 goto hq_wait
echo jww に「変更なし」を伝えられませんでした。別のプログラムが JWC_TEMP.TXT を使用中です。
echo そのプログラムを閉じてから何かキーを押すと、もう一度書き込みます。
pause
goto hq
:hq_wait
ping -n 2 127.0.0.1 >nul
goto hq_again
