-- The packaged game database, badminton.db. It is copied to the player's data folder on
-- first start; from then on that copy holds the player's coins, items and task progress.
-- The files of this folder are run in name order into a fresh database at build time.

-- One row: the coin balance and the item index the player wears per kind (0-based),
-- with the chosen character in `hero`.
CREATE TABLE config (
  gold INTEGER NOT NULL,
  hat INTEGER NOT NULL,
  clothes INTEGER NOT NULL,
  pants INTEGER NOT NULL,
  shoes INTEGER NOT NULL,
  racket INTEGER NOT NULL,
  hero INTEGER NOT NULL
);

-- Item tables: ID from 1, consecutive; lock 1 until bought; names in Chinese and English.
CREATE TABLE hat (ID INTEGER PRIMARY KEY, power REAL, speed REAL, handing REAL, price INTEGER,
                  lock INTEGER, cname TEXT, ename TEXT);
CREATE TABLE clothes (ID INTEGER PRIMARY KEY, power REAL, speed REAL, handing REAL, price INTEGER,
                      lock INTEGER, cname TEXT, ename TEXT);
CREATE TABLE pants (ID INTEGER PRIMARY KEY, power REAL, speed REAL, handing REAL, price INTEGER,
                    lock INTEGER, cname TEXT, ename TEXT);
CREATE TABLE shoes (ID INTEGER PRIMARY KEY, power REAL, speed REAL, handing REAL, price INTEGER,
                    lock INTEGER, cname TEXT, ename TEXT);
CREATE TABLE racket (ID INTEGER PRIMARY KEY, power REAL, speed REAL, handing REAL, price INTEGER,
                     lock INTEGER, cname TEXT, ename TEXT);

-- Task groups, one table each; the game reads the seven columns by position.
-- taskid runs 0, 1, 2, ... within a group; taskstatus 0 in progress, 1 completed, 2 collected.
CREATE TABLE tasklist_00 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_01 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_02 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_03 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_04 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_05 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_06 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_07 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);
CREATE TABLE tasklist_08 (taskid INTEGER PRIMARY KEY, tasktype INTEGER, taskdestcount INTEGER,
                          taskrewardcount INTEGER, taskdesccn TEXT, taskdescen TEXT, taskstatus INTEGER);

-- Advertisement tasks. The game's upgrade of older databases runs this very statement,
-- so it stays word for word the same.
CREATE TABLE IF NOT EXISTS 'adtask' ('adTaskID'  INTEGER NOT NULL,'adTaskNameCN'  TEXT,'adTaskNameEN'  TEXT,'adTaskDescCN'  TEXT,'adTaskDescEN'  TEXT,'adTaskDestCount'  INTEGER,'adTaskCurrCount'  INTEGER,'adTaskRewardType'  INTEGER,'adTaskRewardCount'  INTEGER,'adTaskStatus'  INTEGER,'adTaskSwitch'  INTEGER,PRIMARY KEY ('adTaskID' ASC));
