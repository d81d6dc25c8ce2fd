-- Tasks: nine groups, each driven by one counter, the targets rising so that the first task
-- of a group falls in the first match or two and the last takes many hours. Rewards grow
-- with the effort; together the groups pay about 32 000 coins, a twelfth of the wardrobe.
-- tasktype is the group number (it only addresses the row when a status is stored).

-- Group 0: Characters you can play (you start with one of ten); bigger rewards as the ladder gets steeper.
INSERT INTO tasklist_00 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 0, 2, 100, '解锁2个可选角色', 'Unlock 2 characters to play', 0),
  (1, 0, 3, 150, '解锁3个可选角色', 'Unlock 3 characters to play', 0),
  (2, 0, 4, 200, '解锁4个可选角色', 'Unlock 4 characters to play', 0),
  (3, 0, 5, 300, '解锁5个可选角色', 'Unlock 5 characters to play', 0),
  (4, 0, 6, 400, '解锁6个可选角色', 'Unlock 6 characters to play', 0),
  (5, 0, 7, 500, '解锁7个可选角色', 'Unlock 7 characters to play', 0),
  (6, 0, 8, 600, '解锁8个可选角色', 'Unlock 8 characters to play', 0),
  (7, 0, 9, 800, '解锁9个可选角色', 'Unlock 9 characters to play', 0),
  (8, 0, 10, 1000, '解锁10个可选角色', 'Unlock 10 characters to play', 0);

-- Group 1: Items owned, counting the five you start with (102 in all).
INSERT INTO tasklist_01 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 1, 6, 50, '拥有6件装备', 'Own 6 items of equipment', 0),
  (1, 1, 8, 80, '拥有8件装备', 'Own 8 items of equipment', 0),
  (2, 1, 10, 100, '拥有10件装备', 'Own 10 items of equipment', 0),
  (3, 1, 15, 150, '拥有15件装备', 'Own 15 items of equipment', 0),
  (4, 1, 20, 200, '拥有20件装备', 'Own 20 items of equipment', 0),
  (5, 1, 30, 300, '拥有30件装备', 'Own 30 items of equipment', 0),
  (6, 1, 40, 400, '拥有40件装备', 'Own 40 items of equipment', 0),
  (7, 1, 50, 500, '拥有50件装备', 'Own 50 items of equipment', 0),
  (8, 1, 60, 600, '拥有60件装备', 'Own 60 items of equipment', 0),
  (9, 1, 80, 800, '拥有80件装备', 'Own 80 items of equipment', 0),
  (10, 1, 102, 2000, '拥有102件装备', 'Own 102 items of equipment', 0);

-- Group 2: The ladder's opponents, counted the way the game keeps the counter: with N characters
-- playable it reads N - 1 until the opponent to beat next is number N, and N from then on. So
-- target N is met on the N-th climb of the ladder, on reaching opponent N.
INSERT INTO tasklist_02 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 2, 2, 100, '解锁2个角色后挑战到第2位对手', 'With 2 characters, reach opponent number 2', 0),
  (1, 2, 3, 150, '解锁3个角色后挑战到第3位对手', 'With 3 characters, reach opponent number 3', 0),
  (2, 2, 4, 200, '解锁4个角色后挑战到第4位对手', 'With 4 characters, reach opponent number 4', 0),
  (3, 2, 5, 300, '解锁5个角色后挑战到第5位对手', 'With 5 characters, reach opponent number 5', 0),
  (4, 2, 6, 400, '解锁6个角色后挑战到第6位对手', 'With 6 characters, reach opponent number 6', 0),
  (5, 2, 7, 500, '解锁7个角色后挑战到第7位对手', 'With 7 characters, reach opponent number 7', 0),
  (6, 2, 8, 600, '解锁8个角色后挑战到第8位对手', 'With 8 characters, reach opponent number 8', 0),
  (7, 2, 9, 800, '解锁9个角色后挑战到第9位对手', 'With 9 characters, reach opponent number 9', 0),
  (8, 2, 10, 1000, '解锁10个角色后挑战到第10位对手', 'With 10 characters, reach opponent number 10', 0);

-- Group 3: Score over all matches; a hit scores 150-400, so a match brings a few thousand.
INSERT INTO tasklist_03 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 3, 5000, 30, '累计得分达到5000', 'Score 5,000 points in total', 0),
  (1, 3, 20000, 60, '累计得分达到20000', 'Score 20,000 points in total', 0),
  (2, 3, 50000, 100, '累计得分达到50000', 'Score 50,000 points in total', 0),
  (3, 3, 100000, 150, '累计得分达到100000', 'Score 100,000 points in total', 0),
  (4, 3, 200000, 250, '累计得分达到200000', 'Score 200,000 points in total', 0),
  (5, 3, 500000, 400, '累计得分达到500000', 'Score 500,000 points in total', 0),
  (6, 3, 1000000, 600, '累计得分达到1000000', 'Score 1,000,000 points in total', 0),
  (7, 3, 2000000, 1000, '累计得分达到2000000', 'Score 2,000,000 points in total', 0),
  (8, 3, 5000000, 2000, '累计得分达到5000000', 'Score 5,000,000 points in total', 0);

-- Group 4: The coin balance; the first target lies just above a first purchase, the last is a fortune.
INSERT INTO tasklist_04 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 4, 300, 20, '拥有300金币', 'Have 300 coins', 0),
  (1, 4, 600, 40, '拥有600金币', 'Have 600 coins', 0),
  (2, 4, 1000, 60, '拥有1000金币', 'Have 1,000 coins', 0),
  (3, 4, 2000, 100, '拥有2000金币', 'Have 2,000 coins', 0),
  (4, 4, 3000, 150, '拥有3000金币', 'Have 3,000 coins', 0),
  (5, 4, 5000, 200, '拥有5000金币', 'Have 5,000 coins', 0),
  (6, 4, 8000, 300, '拥有8000金币', 'Have 8,000 coins', 0),
  (7, 4, 12000, 400, '拥有12000金币', 'Have 12,000 coins', 0),
  (8, 4, 20000, 600, '拥有20000金币', 'Have 20,000 coins', 0),
  (9, 4, 30000, 1000, '拥有30000金币', 'Have 30,000 coins', 0);

-- Group 5: Shots hit in a jump.
INSERT INTO tasklist_05 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 5, 1, 20, '跳起击球1次', 'Hit a shot in a jump', 0),
  (1, 5, 10, 40, '跳起击球10次', 'Hit 10 shots in a jump', 0),
  (2, 5, 30, 80, '跳起击球30次', 'Hit 30 shots in a jump', 0),
  (3, 5, 60, 120, '跳起击球60次', 'Hit 60 shots in a jump', 0),
  (4, 5, 100, 200, '跳起击球100次', 'Hit 100 shots in a jump', 0),
  (5, 5, 200, 300, '跳起击球200次', 'Hit 200 shots in a jump', 0),
  (6, 5, 400, 450, '跳起击球400次', 'Hit 400 shots in a jump', 0),
  (7, 5, 700, 600, '跳起击球700次', 'Hit 700 shots in a jump', 0),
  (8, 5, 1000, 1000, '跳起击球1000次', 'Hit 1000 shots in a jump', 0);

-- Group 6: Shots hit with a character's skill (a full power bar); rarer than jump hits, so fewer are asked.
INSERT INTO tasklist_06 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 6, 1, 30, '使用技能击球1次', 'Hit a skill shot', 0),
  (1, 6, 5, 60, '使用技能击球5次', 'Hit 5 skill shots', 0),
  (2, 6, 15, 100, '使用技能击球15次', 'Hit 15 skill shots', 0),
  (3, 6, 30, 150, '使用技能击球30次', 'Hit 30 skill shots', 0),
  (4, 6, 60, 250, '使用技能击球60次', 'Hit 60 skill shots', 0),
  (5, 6, 100, 350, '使用技能击球100次', 'Hit 100 skill shots', 0),
  (6, 6, 200, 500, '使用技能击球200次', 'Hit 200 skill shots', 0),
  (7, 6, 350, 700, '使用技能击球350次', 'Hit 350 skill shots', 0),
  (8, 6, 500, 1000, '使用技能击球500次', 'Hit 500 skill shots', 0);

-- Group 7: Rallies won.
INSERT INTO tasklist_07 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 7, 1, 20, '赢得1个球', 'Win a rally', 0),
  (1, 7, 10, 40, '赢得10个球', 'Win 10 rallies', 0),
  (2, 7, 30, 80, '赢得30个球', 'Win 30 rallies', 0),
  (3, 7, 60, 120, '赢得60个球', 'Win 60 rallies', 0),
  (4, 7, 100, 200, '赢得100个球', 'Win 100 rallies', 0),
  (5, 7, 200, 300, '赢得200个球', 'Win 200 rallies', 0),
  (6, 7, 400, 450, '赢得400个球', 'Win 400 rallies', 0),
  (7, 7, 700, 600, '赢得700个球', 'Win 700 rallies', 0),
  (8, 7, 1000, 800, '赢得1000个球', 'Win 1000 rallies', 0),
  (9, 7, 2000, 1500, '赢得2000个球', 'Win 2000 rallies', 0);

-- Group 8: Rallies lost: small consolation prizes, so that losing still moves the player on.
INSERT INTO tasklist_08 (taskid, tasktype, taskdestcount, taskrewardcount, taskdesccn, taskdescen, taskstatus) VALUES
  (0, 8, 1, 10, '输掉1个球', 'Lose a rally', 0),
  (1, 8, 10, 20, '输掉10个球', 'Lose 10 rallies', 0),
  (2, 8, 30, 40, '输掉30个球', 'Lose 30 rallies', 0),
  (3, 8, 60, 60, '输掉60个球', 'Lose 60 rallies', 0),
  (4, 8, 100, 100, '输掉100个球', 'Lose 100 rallies', 0),
  (5, 8, 200, 150, '输掉200个球', 'Lose 200 rallies', 0),
  (6, 8, 400, 200, '输掉400个球', 'Lose 400 rallies', 0),
  (7, 8, 700, 300, '输掉700个球', 'Lose 700 rallies', 0),
  (8, 8, 1000, 500, '输掉1000个球', 'Lose 1000 rallies', 0);
