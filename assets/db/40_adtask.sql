-- Advertisement tasks: each counts the ad clicks of the day up to its target and then pays
-- its reward once; all four count every click, and the counts restart every day. Rewards are
-- modest next to a day's matches (1100 coins for the whole set) so that ads stay optional.
-- adTaskRewardType 0: coins.
INSERT INTO adtask (adTaskID, adTaskNameCN, adTaskNameEN, adTaskDescCN, adTaskDescEN, adTaskDestCount,
                    adTaskCurrCount, adTaskRewardType, adTaskRewardCount, adTaskStatus, adTaskSwitch) VALUES
  (1, '初次点击', 'First Look', '今天点击1次广告', 'Click 1 advertisement today', 1, 0, 0, 50, 0, 1),
  (2, '广告探索者', 'Ad Explorer', '今天点击3次广告', 'Click 3 advertisements today', 3, 0, 0, 150, 0, 1),
  (3, '赞助商之友', 'Sponsor''s Friend', '今天点击5次广告', 'Click 5 advertisements today', 5, 0, 0, 300, 0, 1),
  (4, '超级支持者', 'Super Supporter', '今天点击10次广告', 'Click 10 advertisements today', 10, 0, 0, 600, 0, 1);
