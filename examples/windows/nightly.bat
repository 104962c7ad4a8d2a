@echo off
rem Nightly event: writes the board's news bulletin.
rem
rem The board: the home directory C:\BBS\NEWS holds GAZETRON.CFG and
rem NEWS.TXT, and the run works there, so NEWS.ANS and NEWS.ASC are written
rem there; GAZETRON.CFG has "PATH C:\BBS\TXT", the board software's display
rem directory, which receives the copies. GAZETRON.CFG must also have
rem "PREVIEW N" (no preview) and no EDITOR line: nobody is at the console.
rem
rem The run's log, and the one line that says what failed, go to
rem GAZETRON.LOG; the log's last line sums the run up. GAZETRON's errorlevel:
rem   0  every step done
rem   1  a file or directory failed, or another run was working in C:\BBS\NEWS
rem   2  a bad colour code or date (also written to gazetron.err)
rem   3  GAZETRON.CFG missing or empty, or without FILENAME or INFILENAME
rem   4  the news file missing or empty
rem   5  the bulletin is new, but a copy into PATH was not made
rem   6  with --strict only: every step done, but with warnings
rem  64  an option GAZETRON does not know
rem This file ends with the same errorlevel, for the board's event log or
rem the Task Scheduler's "Last Run Result".

set GAZETRON=C:\BBS\NEWS
cd /d C:\BBS\NEWS
C:\BBS\GAZETRON.EXE < NUL > GAZETRON.LOG 2>&1
rem "if errorlevel N" holds for N and every errorlevel above it; a program
rem that crashed ends with a negative one.
if errorlevel 6 goto failed
if errorlevel 5 goto copies
if errorlevel 1 goto failed
if not errorlevel 0 goto failed
exit /b 0

:copies
echo GAZETRON: the bulletin is written, but C:\BBS\TXT may still hold last night's: see C:\BBS\NEWS\GAZETRON.LOG
exit /b 5

:failed
echo GAZETRON failed (errorlevel %ERRORLEVEL%): see C:\BBS\NEWS\GAZETRON.LOG
exit /b %ERRORLEVEL%
