@echo off
rem Runs GAZETRON on a scratch copy of the example board in this folder
rem (example\GAZETRON.CFG and example\NEWS.TXT, which stay as they are).
rem The copy is made in %TEMP%\GAZETRON-EXAMPLE: the bulletin is written
rem there (NEWS.ANS, NEWS.ASC, NEWS.HTM, NEWS.UTF, NEWS.XML) and copied into its
rem BBS\TXT. Run it from a console window: the example board shows its
rem bulletin a page at a time (any key moves on). Ends with the program's
rem errorlevel.
setlocal
set BOARD=%TEMP%\GAZETRON-EXAMPLE
if exist "%BOARD%" rmdir /s /q "%BOARD%"
mkdir "%BOARD%\BBS\TXT"
copy /y "%~dp0example\GAZETRON.CFG" "%BOARD%" >nul
copy /y "%~dp0example\NEWS.TXT" "%BOARD%" >nul
if not exist "%BOARD%\BBS\TXT\" goto nocopy
if not exist "%BOARD%\GAZETRON.CFG" goto nocopy
if not exist "%BOARD%\NEWS.TXT" goto nocopy
cd /d "%BOARD%"
set GAZETRON=%BOARD%
"%~dp0gazetron.exe"
set STATUS=%ERRORLEVEL%
echo.
echo Exit status: %STATUS%
echo Bulletin:    %BOARD%\NEWS.ANS and NEWS.ASC
echo Web page:    %BOARD%\NEWS.HTM (open it in a browser)
echo UTF-8:       %BOARD%\NEWS.UTF
echo Feed:        %BOARD%\NEWS.XML
echo Copies:      %BOARD%\BBS\TXT
exit /b %STATUS%

:nocopy
echo The example board could not be copied to %BOARD%
exit /b 1
