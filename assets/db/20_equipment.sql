-- Items: 23 hats, clothes, trousers and shoes, 10 rackets. Only the first of each kind is
-- unlocked; the rest are bought with coins (see 10_config.sql for the prices' reasoning).
--
-- Statistics grow evenly from the first item to the last. A player's bars on the equipment
-- screen are the sums over the five worn items: power and handing fill at 50, speed at
-- 16 / 0.18 = 88.9 (the match moves a player 5 + 0.18 x speed pixels a frame). The first
-- items sum to power 10, speed 14, handing 9.5 (a fifth of each bar, 7.5 px a frame); the last
-- items to power 50, speed 88, handing 50 (full bars, 20.8 px a frame).
-- Each kind leans one way: shoes and trousers carry speed, the racket power and handing,
-- the hat handing, the clothes a bit of everything.
--
-- The computer opponent wears items drawn near its rank: garments 5k..5k+4 (capped at 22)
-- and rackets 2k..2k+1 for opponent k = 0..4, so it keeps pace with the player's progress.

-- hat: power 1.5→8, speed 2→10, handing 2→10; prices 300 × 1.192^(ID-2), rounded.
INSERT INTO hat (ID, power, speed, handing, price, lock, cname, ename) VALUES
  ( 1,  1.5,  2.0,  2.0,     0, 0, '棉布帽', 'Cotton Cap'),
  ( 2,  1.8,  2.4,  2.4,   300, 1, '运动头带', 'Sweatband'),
  ( 3,  2.1,  2.7,  2.7,   360, 1, '遮阳帽', 'Sun Visor'),
  ( 4,  2.4,  3.1,  3.1,   430, 1, '棒球帽', 'Baseball Cap'),
  ( 5,  2.7,  3.5,  3.5,   510, 1, '渔夫帽', 'Bucket Hat'),
  ( 6,  3.0,  3.8,  3.8,   610, 1, '毛线帽', 'Beanie'),
  ( 7,  3.3,  4.2,  4.2,   720, 1, '贝雷帽', 'Beret'),
  ( 8,  3.6,  4.5,  4.5,   860, 1, '草帽', 'Straw Hat'),
  ( 9,  3.9,  4.9,  4.9,  1050, 1, '头巾', 'Bandana'),
  (10,  4.2,  5.3,  5.3,  1200, 1, '牛仔帽', 'Cowboy Hat'),
  (11,  4.5,  5.6,  5.6,  1450, 1, '飞行帽', 'Pilot Cap'),
  (12,  4.8,  6.0,  6.0,  1750, 1, '厨师帽', 'Chef Hat'),
  (13,  5.0,  6.4,  6.4,  2050, 1, '礼帽', 'Top Hat'),
  (14,  5.3,  6.7,  6.7,  2450, 1, '海盗帽', 'Pirate Hat'),
  (15,  5.6,  7.1,  7.1,  2950, 1, '忍者头罩', 'Ninja Hood'),
  (16,  5.9,  7.5,  7.5,  3500, 1, '武士头盔', 'Samurai Helmet'),
  (17,  6.2,  7.8,  7.8,  4200, 1, '维京头盔', 'Viking Helmet'),
  (18,  6.5,  8.2,  8.2,  5000, 1, '巫师帽', 'Wizard Hat'),
  (19,  6.8,  8.5,  8.5,  5900, 1, '骑士头盔', 'Knight Helmet'),
  (20,  7.1,  8.9,  8.9,  7100, 1, '羽毛冠', 'Feather Crown'),
  (21,  7.4,  9.3,  9.3,  8400, 1, '月桂花环', 'Laurel Wreath'),
  (22,  7.7,  9.6,  9.6, 10100, 1, '凤冠', 'Phoenix Crown'),
  (23,  8.0, 10.0, 10.0, 12000, 1, '冠军王冠', 'Champion Crown');

-- clothes: power 2→10, speed 2→14, handing 1.5→8; prices 400 × 1.192^(ID-2), rounded.
INSERT INTO clothes (ID, power, speed, handing, price, lock, cname, ename) VALUES
  ( 1,  2.0,  2.0,  1.5,     0, 0, '白色T恤', 'Plain T-shirt'),
  ( 2,  2.4,  2.5,  1.8,   400, 1, '训练背心', 'Training Vest'),
  ( 3,  2.7,  3.1,  2.1,   480, 1, 'Polo衫', 'Polo Shirt'),
  ( 4,  3.1,  3.6,  2.4,   570, 1, '运动球衣', 'Sports Jersey'),
  ( 5,  3.5,  4.2,  2.7,   680, 1, '连帽衫', 'Hoodie'),
  ( 6,  3.8,  4.7,  3.0,   810, 1, '防风外套', 'Windbreaker'),
  ( 7,  4.2,  5.3,  3.3,   960, 1, '运动夹克', 'Track Jacket'),
  ( 8,  4.5,  5.8,  3.6,  1150, 1, '俱乐部队服', 'Club Uniform'),
  ( 9,  4.9,  6.4,  3.9,  1350, 1, '条纹球衣', 'Striped Jersey'),
  (10,  5.3,  6.9,  4.2,  1650, 1, '透气网衫', 'Mesh Shirt'),
  (11,  5.6,  7.5,  4.5,  1950, 1, '牛仔夹克', 'Denim Jacket'),
  (12,  6.0,  8.0,  4.8,  2300, 1, '功夫衫', 'Kung Fu Shirt'),
  (13,  6.4,  8.5,  5.0,  2750, 1, '水手服', 'Sailor Shirt'),
  (14,  6.7,  9.1,  5.3,  3300, 1, '皮夹克', 'Leather Jacket'),
  (15,  7.1,  9.6,  5.6,  3900, 1, '燕尾服', 'Tuxedo'),
  (16,  7.5, 10.2,  5.9,  4700, 1, '唐装', 'Tang Suit'),
  (17,  7.8, 10.7,  6.2,  5600, 1, '忍者服', 'Ninja Garb'),
  (18,  8.2, 11.3,  6.5,  6600, 1, '武士铠甲', 'Samurai Armour'),
  (19,  8.5, 11.8,  6.8,  7900, 1, '骑士铠甲', 'Knight Armour'),
  (20,  8.9, 12.4,  7.1,  9400, 1, '龙袍', 'Dragon Robe'),
  (21,  9.3, 12.9,  7.4, 11300, 1, '雷霆球衣', 'Thunder Jersey'),
  (22,  9.6, 13.5,  7.7, 13400, 1, '明星球衣', 'Star Jersey'),
  (23, 10.0, 14.0,  8.0, 16000, 1, '冠军球衣', 'Champion Jersey');

-- pants: power 1.5→8, speed 3→20, handing 1→8; prices 320 × 1.193^(ID-2), rounded.
INSERT INTO pants (ID, power, speed, handing, price, lock, cname, ename) VALUES
  ( 1,  1.5,  3.0,  1.0,     0, 0, '棉布短裤', 'Cotton Shorts'),
  ( 2,  1.8,  3.8,  1.3,   320, 1, '跑步短裤', 'Running Shorts'),
  ( 3,  2.1,  4.5,  1.6,   380, 1, '运动长裤', 'Track Pants'),
  ( 4,  2.4,  5.3,  2.0,   460, 1, '工装短裤', 'Cargo Shorts'),
  ( 5,  2.7,  6.1,  2.3,   540, 1, '沙滩裤', 'Board Shorts'),
  ( 6,  3.0,  6.9,  2.6,   650, 1, '慢跑裤', 'Joggers'),
  ( 7,  3.3,  7.6,  2.9,   770, 1, '牛仔短裤', 'Denim Shorts'),
  ( 8,  3.6,  8.4,  3.2,   920, 1, '训练紧身裤', 'Training Tights'),
  ( 9,  3.9,  9.2,  3.5,  1100, 1, '运动短裙', 'Court Skirt'),
  (10,  4.2, 10.0,  3.9,  1300, 1, '苏格兰裙', 'Kilt'),
  (11,  4.5, 10.7,  4.2,  1550, 1, '功夫裤', 'Kung Fu Trousers'),
  (12,  4.8, 11.5,  4.5,  1850, 1, '水手裤', 'Sailor Trousers'),
  (13,  5.0, 12.3,  4.8,  2250, 1, '迷彩裤', 'Camo Trousers'),
  (14,  5.3, 13.0,  5.1,  2650, 1, '皮裤', 'Leather Trousers'),
  (15,  5.6, 13.8,  5.5,  3150, 1, '百褶裙', 'Pleated Skirt'),
  (16,  5.9, 14.6,  5.8,  3800, 1, '忍者裤', 'Ninja Trousers'),
  (17,  6.2, 15.4,  6.1,  4500, 1, '武士袴', 'Samurai Hakama'),
  (18,  6.5, 16.1,  6.4,  5400, 1, '骑士护腿', 'Knight Greaves'),
  (19,  6.8, 16.9,  6.7,  6400, 1, '丝绸长裤', 'Silk Trousers'),
  (20,  7.1, 17.7,  7.0,  7700, 1, '疾风长裤', 'Wind Runner Pants'),
  (21,  7.4, 18.5,  7.4,  9100, 1, '雷霆短裤', 'Thunder Shorts'),
  (22,  7.7, 19.2,  7.7, 10900, 1, '明星短裤', 'Star Shorts'),
  (23,  8.0, 20.0,  8.0, 13000, 1, '冠军短裤', 'Champion Shorts');

-- shoes: power 1→6, speed 5→30, handing 1→8; prices 350 × 1.192^(ID-2), rounded.
INSERT INTO shoes (ID, power, speed, handing, price, lock, cname, ename) VALUES
  ( 1,  1.0,  5.0,  1.0,     0, 0, '帆布鞋', 'Canvas Sneakers'),
  ( 2,  1.2,  6.1,  1.3,   350, 1, '室内球鞋', 'Court Shoes'),
  ( 3,  1.5,  7.3,  1.6,   420, 1, '跑鞋', 'Running Shoes'),
  ( 4,  1.7,  8.4,  2.0,   500, 1, '一脚蹬', 'Slip-ons'),
  ( 5,  1.9,  9.5,  2.3,   590, 1, '高帮鞋', 'High-tops'),
  ( 6,  2.1, 10.7,  2.6,   710, 1, '气垫训练鞋', 'Cushion Trainers'),
  ( 7,  2.4, 11.8,  2.9,   840, 1, '网面跑鞋', 'Mesh Runners'),
  ( 8,  2.6, 13.0,  3.2,  1000, 1, '钉鞋', 'Spiked Shoes'),
  ( 9,  2.8, 14.1,  3.5,  1200, 1, '功夫鞋', 'Kung Fu Slippers'),
  (10,  3.0, 15.2,  3.9,  1450, 1, '牛仔靴', 'Cowboy Boots'),
  (11,  3.3, 16.4,  4.2,  1700, 1, '登山靴', 'Hiking Boots'),
  (12,  3.5, 17.5,  4.5,  2050, 1, '皮靴', 'Leather Boots'),
  (13,  3.7, 18.6,  4.8,  2400, 1, '忍者足袋', 'Ninja Tabi'),
  (14,  4.0, 19.8,  5.1,  2900, 1, '武士草履', 'Samurai Sandals'),
  (15,  4.2, 20.9,  5.5,  3450, 1, '骑士铁靴', 'Knight Sabatons'),
  (16,  4.4, 22.0,  5.8,  4100, 1, '踏云靴', 'Cloud Steppers'),
  (17,  4.6, 23.2,  6.1,  4900, 1, '羽毛鞋', 'Feather Shoes'),
  (18,  4.9, 24.3,  6.4,  5800, 1, '追风鞋', 'Wind Walkers'),
  (19,  5.1, 25.5,  6.7,  6900, 1, '火箭靴', 'Rocket Boots'),
  (20,  5.3, 26.6,  7.0,  8300, 1, '闪电靴', 'Lightning Boots'),
  (21,  5.5, 27.7,  7.4,  9900, 1, '雷霆战靴', 'Thunder Shoes'),
  (22,  5.8, 28.9,  7.7, 11700, 1, '明星球鞋', 'Star Shoes'),
  (23,  6.0, 30.0,  8.0, 14000, 1, '冠军战靴', 'Champion Shoes');

-- racket: power 4→18, speed 2→14, handing 4→16; prices 500 × 1.586^(ID-2), rounded.
INSERT INTO racket (ID, power, speed, handing, price, lock, cname, ename) VALUES
  ( 1,  4.0,  2.0,  4.0,     0, 0, '木拍', 'Wooden Racket'),
  ( 2,  5.6,  3.3,  5.3,   500, 1, '铝合金拍', 'Aluminium Racket'),
  ( 3,  7.1,  4.7,  6.7,   790, 1, '钢拍', 'Steel Racket'),
  ( 4,  8.7,  6.0,  8.0,  1250, 1, '碳素拍', 'Carbon Racket'),
  ( 5, 10.2,  7.3,  9.3,  2000, 1, '钛合金拍', 'Titanium Racket'),
  ( 6, 11.8,  8.7, 10.7,  3150, 1, '石墨专业拍', 'Graphite Pro'),
  ( 7, 13.3, 10.0, 12.0,  5000, 1, '轻羽拍', 'Feather Light'),
  ( 8, 14.9, 11.3, 13.3,  8000, 1, '雷霆拍', 'Thunder Racket'),
  ( 9, 16.4, 12.7, 14.7, 12600, 1, '神龙拍', 'Dragon Racket'),
  (10, 18.0, 14.0, 16.0, 20000, 1, '冠军拍', 'Champion Racket');
