@echo off
rem Nightly event: writes the board's news bulletin.
rem
rem The board: the home directory C:\BBS\NEWS holds GAZETRON.CFG and
rem NEWS.TXT, and the run works there, so NEWS.ANS and NEWS.ASC are written
rem there; GAZETRON.CFG has "PATH C:\BBS\TXT", the board software's display
rem directory, which receives the copies. GAZETRON.CFG must also have
rem "PREVIEW N" (no preview) and no EDITOR line: nobody is at the console.
rem
rem GAZETRON ends with errorlevel 0 on every screen it ends on itself (look
rem for "Finished" in the log) and with errorlevel 1 when a file or
rem directory fails.

set GAZETRON=C:\BBS\NEWS
cd /d C:\BBS\NEWS
C:\BBS\GAZETRON.EXE < NUL > GAZETRON.LOG
if errorlevel 1 echo GAZETRON failed: see C:\BBS\NEWS\GAZETRON.LOG
