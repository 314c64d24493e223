<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AllPassDialog</name>
    <message>
        <source>AllPassDialog</source>
        <translation>AllPassDialog</translation>
    </message>
    <message>
        <source>全通滤波器:</source>
        <translation>AllPassFilter:</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>一阶</source>
        <translation>1st Order</translation>
    </message>
    <message>
        <source>二阶</source>
        <translation>2nd Order</translation>
    </message>
</context>
<context>
    <name>CustomToolButton</name>
    <message>
        <source>删除音效</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>读取音效</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>写入音效</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DeviceAccess</name>
    <message>
        <source>设备未连接，未执行。</source>
        <translation>The device is not connected; nothing was done.</translation>
    </message>
    <message>
        <source>设置已加密，未执行。</source>
        <translation>The settings are locked; nothing was done.</translation>
    </message>
    <message>
        <source>%1（设置已加密）</source>
        <translation>%1 (settings locked)</translation>
    </message>
    <message>
        <source>%1（设备未连接）</source>
        <translation>%1 (device not connected)</translation>
    </message>
    <message>
        <source>%1（连接曾中断，请重新打开）</source>
        <translation>%1 (the link was lost: open it again)</translation>
    </message>
    <message>
        <source>正在读取设备，未执行。</source>
        <translation>The device is still being read; nothing was done.</translation>
    </message>
    <message>
        <source>%1（正在读取设备）</source>
        <translation>%1 (the device is being read)</translation>
    </message>
</context>
<context>
    <name>InputEq_Dialog</name>
    <message>
        <source>InputEq_Dialog</source>
        <translation>InputEq_Dialog</translation>
    </message>
    <message>
        <source>高电平%1</source>
        <translation>Hi Level%1</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>正相</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>灵敏度</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
</context>
<context>
    <name>LinkNotice</name>
    <message>
        <source>音效%1的输出通道%2</source>
        <translation>output %2 of Mem%1</translation>
    </message>
    <message>
        <source>输出通道%1</source>
        <translation>output %1</translation>
    </message>
    <message>
        <source>%1的第%2段均衡</source>
        <translation>EQ band %2 of %1</translation>
    </message>
    <message>
        <source>%1的静音、相位、电平与延时</source>
        <translation>mute, phase, level and delay of %1</translation>
    </message>
    <message>
        <source>%1的分频</source>
        <translation>crossover of %1</translation>
    </message>
    <message>
        <source>%1的输入混音</source>
        <translation>input mix of %1</translation>
    </message>
    <message>
        <source>%1的全通滤波</source>
        <translation>all-pass filter of %1</translation>
    </message>
    <message>
        <source>音效%1的输入通道%2</source>
        <translation>input %2 of Mem%1</translation>
    </message>
    <message>
        <source>输入通道%1</source>
        <translation>input %1</translation>
    </message>
    <message>
        <source>%1的名称</source>
        <translation>name of %1</translation>
    </message>
    <message>
        <source>播放状态</source>
        <translation>player status</translation>
    </message>
    <message>
        <source>音效%1</source>
        <translation>Mem%1</translation>
    </message>
    <message>
        <source>设备版本</source>
        <translation>device version</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>factory reset</translation>
    </message>
    <message>
        <source>主音量、静音与音源</source>
        <translation>main volume, mute and source</translation>
    </message>
    <message>
        <source>喇叭类型</source>
        <translation>speaker types</translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation>Source Volume</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>system settings</translation>
    </message>
    <message>
        <source>开机音源与自动蓝牙</source>
        <translation>boot source and automatic Bluetooth</translation>
    </message>
    <message>
        <source>播放命令</source>
        <translation>player command</translation>
    </message>
    <message>
        <source>系统数据块%1</source>
        <translation>system block %1</translation>
    </message>
    <message>
        <source>设备拒绝读取%1:窗口中显示的不是设备中的值。</source>
        <translation>The device refused to read the %1: the window does not show the device&apos;s value.</translation>
    </message>
    <message>
        <source>设备未应答%1的读取:窗口中显示的可能不是设备中的值。</source>
        <translation>The device did not answer the read of the %1: the window may not show the device&apos;s value.</translation>
    </message>
    <message>
        <source>设备拒绝写入%1:窗口中的值未存入设备。</source>
        <translation>The device refused the write of the %1: the value in the window is not stored in the device.</translation>
    </message>
    <message>
        <source>设备未应答%1的写入:窗口中的值可能未存入设备。</source>
        <translation>The device did not answer the write of the %1: the value in the window may not be stored in the device.</translation>
    </message>
    <message>
        <source>音乐文件列表</source>
        <translation>music file list</translation>
    </message>
    <message>
        <source>%1窗口会自行重复这一读取，下次连接之前不再提示。</source>
        <translation>%1 The window repeats this read by itself; it is not told again until the next connection.</translation>
    </message>
    <message>
        <source>连接断开，设备未确认这些修改：%1。设备中可能仍是原来的值；重新连接后，窗口显示设备中的值。</source>
        <translation>The link went before the device confirmed these changes: %1. The device may still hold its earlier values; once it is connected again, the window shows the device&apos;s values.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Link_dialog</name>
    <message>
        <source>选择复制通道基准</source>
        <translation>Select replication channel benchmark</translation>
    </message>
    <message>
        <source>从左复制到右</source>
        <translation>Copy from left to right</translation>
    </message>
    <message>
        <source>从右复制到左</source>
        <translation>Copy from right to left</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>未连接</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>总音量:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>主音源:</source>
        <translation>Input:</translation>
    </message>
    <message>
        <source>R210K</source>
        <translation>R210K</translation>
    </message>
    <message>
        <source>智能等响度</source>
        <translation>Smart Loudness</translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation>Input EQ</translation>
    </message>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set Up</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>斜率</source>
        <translation>Slope</translation>
    </message>
    <message>
        <source>高通</source>
        <translation>HPF</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>LPF</translation>
    </message>
    <message>
        <source>延时组</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation>P.EQ Mode</translation>
    </message>
    <message>
        <source>图示均衡</source>
        <translation>G.EQ Mode</translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation>Reset EQ</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
    <message>
        <source>歌名</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>001/100</source>
        <translation>001/100</translation>
    </message>
    <message>
        <source>歌词</source>
        <translation>Lyrics</translation>
    </message>
    <message>
        <source>00:00:00/00:00:00</source>
        <translation>00:00:00/00:00:00</translation>
    </message>
</context>
<context>
    <name>MaskLayer</name>
    <message>
        <source>数据已加密</source>
        <translation>Data is encrypted</translation>
    </message>
</context>
<context>
    <name>PresetWords</name>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>搁架增益</source>
        <translation>Shelf gain</translation>
    </message>
    <message>
        <source>频段类型</source>
        <translation>Band type</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Polarity</translation>
    </message>
    <message>
        <source>电平</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>附加相位</source>
        <translation>Extra polarity</translation>
    </message>
    <message>
        <source>高通频率</source>
        <translation>High-pass frequency</translation>
    </message>
    <message>
        <source>高通类型</source>
        <translation>High-pass type</translation>
    </message>
    <message>
        <source>高通斜率</source>
        <translation>High-pass slope</translation>
    </message>
    <message>
        <source>低通频率</source>
        <translation>Low-pass frequency</translation>
    </message>
    <message>
        <source>低通类型</source>
        <translation>Low-pass type</translation>
    </message>
    <message>
        <source>低通斜率</source>
        <translation>Low-pass slope</translation>
    </message>
    <message>
        <source>全通类型</source>
        <translation>All-pass type</translation>
    </message>
    <message>
        <source>全通Q值</source>
        <translation>All-pass Q</translation>
    </message>
    <message>
        <source>全通频率</source>
        <translation>All-pass frequency</translation>
    </message>
    <message>
        <source>保留字节</source>
        <translation>Reserved bytes</translation>
    </message>
    <message>
        <source>反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>灵敏度</source>
        <translation>Sensitivity</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>主音源</source>
        <translation>Main source</translation>
    </message>
    <message>
        <source>遥控定时</source>
        <translation>Remote timer</translation>
    </message>
    <message>
        <source>总音量</source>
        <translation>Main volume</translation>
    </message>
    <message>
        <source>内置功放开关</source>
        <translation>Built-in amplifier switch</translation>
    </message>
    <message>
        <source>总静音</source>
        <translation>Main mute</translation>
    </message>
    <message>
        <source>自动蓝牙</source>
        <translation>Automatic Bluetooth</translation>
    </message>
    <message>
        <source>混音标志</source>
        <translation>Mixer flag</translation>
    </message>
    <message>
        <source>动态EQ阈值</source>
        <translation>Dynamic EQ threshold</translation>
    </message>
    <message>
        <source>动态EQ Q值</source>
        <translation>Dynamic EQ Q</translation>
    </message>
    <message>
        <source>动态EQ频率</source>
        <translation>Dynamic EQ frequency</translation>
    </message>
    <message>
        <source>动态EQ增益</source>
        <translation>Dynamic EQ gain</translation>
    </message>
    <message>
        <source>高电平音量</source>
        <translation>High level volume</translation>
    </message>
    <message>
        <source>低电平音量</source>
        <translation>RCA volume</translation>
    </message>
    <message>
        <source>蓝牙音量</source>
        <translation>Bluetooth volume</translation>
    </message>
    <message>
        <source>数字音量</source>
        <translation>Digital volume</translation>
    </message>
    <message>
        <source>播放器音量</source>
        <translation>Player volume</translation>
    </message>
    <message>
        <source>OTG音量</source>
        <translation>OTG volume</translation>
    </message>
    <message>
        <source>亮度</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>播放模式</source>
        <translation>Play mode</translation>
    </message>
    <message>
        <source>关机延时</source>
        <translation>Shutdown delay</translation>
    </message>
    <message>
        <source>响度</source>
        <translation>Loudness</translation>
    </message>
    <message>
        <source>噪声门限</source>
        <translation>Noise gate</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>反向设置</source>
        <translation>Reverse setting</translation>
    </message>
    <message>
        <source>当前音效组</source>
        <translation>Current group</translation>
    </message>
    <message>
        <source>选中音效组</source>
        <translation>Selected group</translation>
    </message>
    <message>
        <source>辅助音源</source>
        <translation>Auxiliary source</translation>
    </message>
    <message>
        <source>主音源衰减比例</source>
        <translation>Main source attenuation ratio</translation>
    </message>
    <message>
        <source>开机默认音源</source>
        <translation>Boot Default Source</translation>
    </message>
    <message>
        <source>启用的音源</source>
        <translation>Enabled sources</translation>
    </message>
    <message>
        <source>音效组名称</source>
        <translation>Group names</translation>
    </message>
    <message>
        <source>输出通道</source>
        <translation>Output channels</translation>
    </message>
    <message>
        <source>输入通道</source>
        <translation>Input channels</translation>
    </message>
    <message>
        <source>均衡器频段</source>
        <translation>EQ bands</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>当前设置</source>
        <translation>Live settings</translation>
    </message>
    <message>
        <source>输入%1混音电平</source>
        <translation>Mix level of input %1</translation>
    </message>
    <message>
        <source>输出%1扬声器类型</source>
        <translation>Speaker type of output %1</translation>
    </message>
    <message>
        <source>音效组%1</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>输出设置</source>
        <translation>Output settings</translation>
    </message>
    <message>
        <source>输入设置</source>
        <translation>Input settings</translation>
    </message>
    <message>
        <source>输出通道%1</source>
        <translation>Output channel %1</translation>
    </message>
    <message>
        <source>输入通道%1</source>
        <translation>Input channel %1</translation>
    </message>
    <message>
        <source>频段%1</source>
        <translation>Band %1</translation>
    </message>
    <message>
        <source>音效组%1名称</source>
        <translation>Name of group %1</translation>
    </message>
    <message>
        <source>%1第%2字节</source>
        <translation>%1, byte %2</translation>
    </message>
    <message>
        <source>空值</source>
        <translation>null</translation>
    </message>
    <message>
        <source>真假值%1</source>
        <translation>the truth value %1</translation>
    </message>
    <message>
        <source>文字%1</source>
        <translation>the text %1</translation>
    </message>
    <message>
        <source>列表</source>
        <translation>a list</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>an object</translation>
    </message>
    <message>
        <source>整数</source>
        <translation>an integer</translation>
    </message>
    <message>
        <source>整个文件</source>
        <translation>The whole file</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>有%1项，应为%2项</source>
        <translation>%1 items where %2 are expected</translation>
    </message>
    <message>
        <source>有%1项，最多%2项</source>
        <translation>%1 items, at most %2 allowed</translation>
    </message>
    <message>
        <source>缺少此项</source>
        <translation>missing</translation>
    </message>
    <message>
        <source>应为%1，文件中为%2</source>
        <translation>should be %1, the file holds %2</translation>
    </message>
    <message>
        <source>文件已损坏，未导入。
%1：%2。
（%3）</source>
        <translation>The file is damaged and was not imported.
%1: %2.
(%3)</translation>
    </message>
    <message>
        <source>文件中有超出允许范围的值（共%1个）。
第一个：%2为%3，允许范围为%4到%5。
（%6）

是否把每个这样的值改为最近的界限后导入？选择“否”将不做任何更改。</source>
        <translation>The file holds values outside their allowed ranges (%1 in all).
The first: %2 is %3; allowed is %4 to %5.
(%6)

Import with each such value brought to its nearest bound? “No” changes nothing.</translation>
    </message>
    <message>
        <source>设备中有超出显示范围的值（共%1个）。
第一个：%2为%3，显示范围为%4到%5。
（%6）

窗口在显示范围内显示这些值（一般为最近的界限），但不会写入。更改设置时，与之一同写入的值按显示的写入。</source>
        <translation>The device holds values outside the ranges the window shows (%1 in all).
The first: %2 is %3; the window shows %4 to %5.
(%6)

The window shows each within its range (mostly at its nearest bound) and writes nothing for it. When you change a setting, the values written with it are written as shown.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>30</source>
        <translation>30</translation>
    </message>
    <message>
        <source>40</source>
        <translation>40</translation>
    </message>
    <message>
        <source>50</source>
        <translation>50</translation>
    </message>
    <message>
        <source>70</source>
        <translation>70</translation>
    </message>
    <message>
        <source>100</source>
        <translation>100</translation>
    </message>
    <message>
        <source>200</source>
        <translation>200</translation>
    </message>
    <message>
        <source>300</source>
        <translation>300</translation>
    </message>
    <message>
        <source>500</source>
        <translation>500</translation>
    </message>
    <message>
        <source>700</source>
        <translation>700</translation>
    </message>
    <message>
        <source>1K</source>
        <translation>1K</translation>
    </message>
    <message>
        <source>2K</source>
        <translation>2K</translation>
    </message>
    <message>
        <source>3K</source>
        <translation>3K</translation>
    </message>
    <message>
        <source>4K</source>
        <translation>4K</translation>
    </message>
    <message>
        <source>5K</source>
        <translation>5K</translation>
    </message>
    <message>
        <source>7K</source>
        <translation>7K</translation>
    </message>
    <message>
        <source>10K</source>
        <translation>10K</translation>
    </message>
    <message>
        <source>20K</source>
        <translation>20K</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High Level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
    <message>
        <source>6dB/Oct</source>
        <translation>6dB/Oct</translation>
    </message>
    <message>
        <source>12dB/Oct</source>
        <translation>12dB/Oct</translation>
    </message>
    <message>
        <source>18dB/Oct</source>
        <translation>18dB/Oct</translation>
    </message>
    <message>
        <source>24dB/Oct</source>
        <translation>24dB/Oct</translation>
    </message>
    <message>
        <source>30dB/Oct</source>
        <translation>30dB/Oct</translation>
    </message>
    <message>
        <source>36dB/Oct</source>
        <translation>36dB/Oct</translation>
    </message>
    <message>
        <source>42dB/Oct</source>
        <translation>42dB/Oct</translation>
    </message>
    <message>
        <source>48dB/Oct</source>
        <translation>48dB/Oct</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>宁克锐</source>
        <translation>Link_Ril</translation>
    </message>
    <message>
        <source>贝塞尔</source>
        <translation>Bessel</translation>
    </message>
    <message>
        <source>巴特沃斯</source>
        <translation>Butter_W</translation>
    </message>
    <message>
        <source>空</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>前左高频</source>
        <translation>FL-Tweeter</translation>
    </message>
    <message>
        <source>前左中频</source>
        <translation>FL-Mid</translation>
    </message>
    <message>
        <source>前左低频</source>
        <translation>FL-Woofer</translation>
    </message>
    <message>
        <source>前左中高频</source>
        <translation>FL-MidTweeter</translation>
    </message>
    <message>
        <source>前左中低频</source>
        <translation>FL-MidWoofer</translation>
    </message>
    <message>
        <source>前左全频</source>
        <translation>FL-Full</translation>
    </message>
    <message>
        <source>前右高频</source>
        <translation>FR-Tweeter</translation>
    </message>
    <message>
        <source>前右中频</source>
        <translation>FR-Mid</translation>
    </message>
    <message>
        <source>前右低频</source>
        <translation>FR-Woofer</translation>
    </message>
    <message>
        <source>前右中高频</source>
        <translation>FR-MidTweeter</translation>
    </message>
    <message>
        <source>前右中低频</source>
        <translation>FR-MidWoofer</translation>
    </message>
    <message>
        <source>前右全频</source>
        <translation>FR-Full</translation>
    </message>
    <message>
        <source>后左高频</source>
        <translation>RL-Tweeter</translation>
    </message>
    <message>
        <source>后左低频</source>
        <translation>RL-Woofer</translation>
    </message>
    <message>
        <source>后左全频</source>
        <translation>RL-Full</translation>
    </message>
    <message>
        <source>后右高频</source>
        <translation>RR-Tweeter</translation>
    </message>
    <message>
        <source>后右低频</source>
        <translation>RR-Woofer</translation>
    </message>
    <message>
        <source>后右全频</source>
        <translation>RR-Full</translation>
    </message>
    <message>
        <source>中置高频</source>
        <translation>C-Tweeter</translation>
    </message>
    <message>
        <source>中置中频</source>
        <translation>C-Mid</translation>
    </message>
    <message>
        <source>中置中高频</source>
        <translation>C-MidTweeter</translation>
    </message>
    <message>
        <source>左超低</source>
        <translation>L-Sub</translation>
    </message>
    <message>
        <source>右超低</source>
        <translation>R-Sub</translation>
    </message>
    <message>
        <source>超低</source>
        <translation>Sub</translation>
    </message>
    <message>
        <source>左环绕</source>
        <translation>L-Surround</translation>
    </message>
    <message>
        <source>右环绕</source>
        <translation>R-Surround</translation>
    </message>
    <message>
        <source>左天空声道</source>
        <translation>L-Sky</translation>
    </message>
    <message>
        <source>右天空声道</source>
        <translation>R-Sky</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation>Input EQ</translation>
    </message>
    <message>
        <source>开机默认音源</source>
        <translation>Boot Default Source</translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation>Source Volume</translation>
    </message>
    <message>
        <source>自定义音源</source>
        <translation>Customized Sound Source</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>高电平1</source>
        <translation>Hi Level1</translation>
    </message>
    <message>
        <source>高电平2</source>
        <translation>Hi Level2</translation>
    </message>
    <message>
        <source>高电平3</source>
        <translation>Hi Level3</translation>
    </message>
    <message>
        <source>高电平4</source>
        <translation>Hi Level4</translation>
    </message>
    <message>
        <source>高电平5</source>
        <translation>Hi Level5</translation>
    </message>
    <message>
        <source>高电平6</source>
        <translation>Hi Level6</translation>
    </message>
    <message>
        <source>高电平7</source>
        <translation>Hi Level7</translation>
    </message>
    <message>
        <source>高电平8</source>
        <translation>Hi Level8</translation>
    </message>
    <message>
        <source>高电平9</source>
        <translation>Hi Level9</translation>
    </message>
    <message>
        <source>高电平10</source>
        <translation>Hi Level10</translation>
    </message>
    <message>
        <source>高电平11</source>
        <translation>Hi Level11</translation>
    </message>
    <message>
        <source>高电平12</source>
        <translation>Hi Level12</translation>
    </message>
    <message>
        <source>低电平左</source>
        <translation>RCA-L</translation>
    </message>
    <message>
        <source>低电平右</source>
        <translation>RCA-R</translation>
    </message>
    <message>
        <source>蓝牙左</source>
        <translation>BT-L</translation>
    </message>
    <message>
        <source>蓝牙右</source>
        <translation>BT-R</translation>
    </message>
    <message>
        <source>数字左</source>
        <translation>Digit-L</translation>
    </message>
    <message>
        <source>数字右</source>
        <translation>Digit-R</translation>
    </message>
    <message>
        <source>播放器左</source>
        <translation>Player-L</translation>
    </message>
    <message>
        <source>播放器右</source>
        <translation>Player-R</translation>
    </message>
    <message>
        <source>OTG左</source>
        <translation>OTG-L</translation>
    </message>
    <message>
        <source>OTG右</source>
        <translation>OTG-R</translation>
    </message>
    <message>
        <source>前置</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>前左</source>
        <translation>Front Left</translation>
    </message>
    <message>
        <source>前右</source>
        <translation>Front Right</translation>
    </message>
    <message>
        <source>后置</source>
        <translation>Rear</translation>
    </message>
    <message>
        <source>后左</source>
        <translation>Rear Left</translation>
    </message>
    <message>
        <source>后右</source>
        <translation>Rear Right</translation>
    </message>
    <message>
        <source>中置</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>环绕</source>
        <translation>Surround</translation>
    </message>
    <message>
        <source>天空声道</source>
        <translation>Sky Channel</translation>
    </message>
</context>
<context>
    <name>SingletonApplication</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>该应用程序已在运行。</source>
        <translation>The application is already running.</translation>
    </message>
</context>
<context>
    <name>SoundEffectGroups</name>
    <message>
        <source>音效%1</source>
        <translation>Mem%1</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>保存音效</source>
        <translation>Saving the group</translation>
    </message>
    <message>
        <source>读取音效</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>是否删除本组音效数据？</source>
        <translation>Delete this group&apos;s data?</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除音效</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>名称“%1”含有本机文字编码（%2）无法保存的字符，未保存。</source>
        <translation>The name “%1” holds characters that the system&apos;s text encoding (%2) cannot store; nothing was saved.</translation>
    </message>
    <message>
        <source>名称“%1”在本机文字编码中占%2字节，音效组名称最多%3字节，未保存。请缩短名称。</source>
        <translation>The name “%1” takes %2 bytes in the system&apos;s text encoding, and a group name holds at most %3; nothing was saved. Please shorten the name.</translation>
    </message>
    <message>
        <source>%1没有名称，可能从未保存过。
调用它将替换全部12个输出通道的设置。
是否调用？</source>
        <translation>%1 has no name and may never have been saved.
Recalling it replaces the settings of all 12 output channels.
Recall it?</translation>
    </message>
    <message>
        <source>输出可能仍处于静音。设备恢复连接后，将重新写入原来的静音状态。</source>
        <translation>The outputs may still be muted. Once the device is connected again, their mute state is written again.</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>%1未完成。</source>
        <translation>%1 did not complete.</translation>
    </message>
    <message>
        <source>设备未接受其中%1帧，提示框中列出了它们。</source>
        <translation>The device did not accept %1 of its frames; the notice lists them.</translation>
    </message>
    <message>
        <source>与设备的连接已断开。</source>
        <translation>The connection to the device was lost.</translation>
    </message>
    <message>
        <source>设备中的设置未被更改。</source>
        <translation>Nothing on the device was changed.</translation>
    </message>
</context>
<context>
    <name>UserGroupNameDialog</name>
    <message>
        <source>音效保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>用户组名:</source>
        <translation>Group name:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>VirtualFileBrowser</name>
    <message>
        <source>文件加载 %p%</source>
        <translation>Loading files %p%</translation>
    </message>
    <message>
        <source>文件浏览</source>
        <translation>File Browsing</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>是否更新歌曲列表?</source>
        <translation>Update the song list?</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>about_dialog</name>
    <message>
        <source>软件版本:</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>设备版本:</source>
        <translation>Device version:</translation>
    </message>
    <message>
        <source>本软件用于调试本公司的数字音频处理器。</source>
        <translation>This software tunes the company&apos;s digital audio processor.</translation>
    </message>
</context>
<context>
    <name>advanced_dialog</name>
    <message>
        <source>辅助音源:</source>
        <translation>Auxiliary source:</translation>
    </message>
    <message>
        <source>主音源衰减比例:</source>
        <translation>Main source attenuation ratio:</translation>
    </message>
    <message>
        <source>系统噪声门限等级:</source>
        <translation>Noise gate level:</translation>
    </message>
    <message>
        <source>自动蓝牙关闭</source>
        <translation>Auto Bluetooth Off</translation>
    </message>
    <message>
        <source>自动蓝牙开启</source>
        <translation>Auto Bluetooth On</translation>
    </message>
    <message>
        <source>关机延时</source>
        <translation>Shutdown delay</translation>
    </message>
    <message>
        <source>内置功放开关</source>
        <translation>Built-in amplifier switch</translation>
    </message>
    <message>
        <source>等级1</source>
        <translation>Level 1</translation>
    </message>
    <message>
        <source>等级2</source>
        <translation>Level 2</translation>
    </message>
    <message>
        <source>等级3</source>
        <translation>Level 3</translation>
    </message>
    <message>
        <source>等级4</source>
        <translation>Level 4</translation>
    </message>
    <message>
        <source>等级5</source>
        <translation>Level 5</translation>
    </message>
    <message>
        <source>等级6</source>
        <translation>Level 6</translation>
    </message>
    <message>
        <source>等级7</source>
        <translation>Level 7</translation>
    </message>
    <message>
        <source>等级8</source>
        <translation>Level 8</translation>
    </message>
    <message>
        <source>等级9</source>
        <translation>Level 9</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High Level</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>OFF</translation>
    </message>
    <message>
        <source>自动关闭</source>
        <translation>Auto Off</translation>
    </message>
</context>
<context>
    <name>amp_dialog</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>请输入6位密码！</source>
        <translation>Please enter a 6-digit password!</translation>
    </message>
    <message>
        <source>尝试次数过多，请%1秒后再试。</source>
        <translation>Too many attempts, please try again in %1 s.</translation>
    </message>
    <message>
        <source>密码错误！</source>
        <translation>Wrong password!</translation>
    </message>
</context>
<context>
    <name>audio_source_volume_dialog</name>
    <message>
        <source>高电平</source>
        <translation>High Level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Digital</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
</context>
<context>
    <name>custom_audio_source_dialog</name>
    <message>
        <source>高电平</source>
        <translation>High Level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
</context>
<context>
    <name>default_audio_source_dialog</name>
    <message>
        <source>开机默认音源:</source>
        <translation>Boot default source:</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High Level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>RCA</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>OTG</source>
        <translation>OTG</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>OFF</translation>
    </message>
</context>
<context>
    <name>delay_group_dialog</name>
    <message>
        <source>delay_group_dialog</source>
        <translation>delay_group_dialog</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
</context>
<context>
    <name>encryption_dialog</name>
    <message>
        <source>输入密码:</source>
        <translation>Enter password:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>请输入6位密码！</source>
        <translation>Please enter a 6-digit password!</translation>
    </message>
</context>
<context>
    <name>firmware_update_dialog</name>
    <message>
        <source>固件更新</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>文件浏览</source>
        <translation>File Browsing</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>恢复出场设置</source>
        <translation>Factory Reset</translation>
    </message>
    <message>
        <source>是否确定恢复出厂设置?</source>
        <translation>Restore the factory settings?</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>正在更新固件,请等待!</source>
        <translation>Updating the firmware, please wait!</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>主连接未能断开,未开始更新!</source>
        <translation>The main link could not be closed; the update was not started!</translation>
    </message>
    <message>
        <source>设备连接失败!</source>
        <translation>Device connection failed!</translation>
    </message>
    <message>
        <source>固件数据未能全部发送,更新失败!</source>
        <translation>Not all firmware data could be sent; the update failed!</translation>
    </message>
    <message>
        <source>文件打开失败,请检查路径是否正确？</source>
        <translation>Failed to open the file, please check that the path is correct.</translation>
    </message>
    <message>
        <source>固件文件类型错误,请选择 .dsp 或 .contr 文件!</source>
        <translation>Wrong firmware file type, please choose a .dsp or .contr file!</translation>
    </message>
    <message>
        <source>固件文件为空!</source>
        <translation>The firmware file is empty!</translation>
    </message>
    <message>
        <source>固件文件过大!</source>
        <translation>The firmware file is too large!</translation>
    </message>
    <message>
        <source>固件文件读取不完整!</source>
        <translation>The firmware file could not be read completely!</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>设备未通过识别(设备报告: %1),仍要更新固件吗?</source>
        <translation>The device was not identified (it reports: %1). Update its firmware anyway?</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>固件更新完毕!</source>
        <translation>Firmware update finished!</translation>
    </message>
    <message>
        <source>设备拒绝了固件数据,更新失败!</source>
        <translation>The device refused the firmware data; the update failed!</translation>
    </message>
    <message>
        <source>固件数据写入失败,更新失败!</source>
        <translation>Writing the firmware data failed; the update failed!</translation>
    </message>
    <message>
        <source>设备连接已断开,固件更新失败!</source>
        <translation>The device was disconnected; the firmware update failed!</translation>
    </message>
    <message>
        <source>是否恢复出厂设置?</source>
        <translation>Restore factory settings?</translation>
    </message>
    <message>
        <source>设备未连接!</source>
        <translation>The device is not connected!</translation>
    </message>
    <message>
        <source>slect file</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>设备应答与发送的数据不符,固件更新失败!</source>
        <translation>The device&apos;s answers do not match the data sent; the firmware update failed!</translation>
    </message>
</context>
<context>
    <name>m_PushButton</name>
    <message>
        <source>是否直通所有均衡?</source>
        <translation>Bypass all EQ?</translation>
    </message>
    <message>
        <source>是否恢复所有均衡?</source>
        <translation>Restore all EQ?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation>Bypass</translation>
    </message>
</context>
<context>
    <name>m_widget</name>
    <message>
        <source>正在处理</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>音效调用</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>音效保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>无法连接到设备!</source>
        <translation>Cannot connect to the device!</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Not Connected</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>重置均衡</source>
        <translation>Reset EQ</translation>
    </message>
    <message>
        <source>恢复均衡</source>
        <translation>Restore EQ</translation>
    </message>
    <message>
        <source>图示均衡</source>
        <translation>G.EQ Mode</translation>
    </message>
    <message>
        <source>参量均衡</source>
        <translation>P.EQ Mode</translation>
    </message>
    <message>
        <source>厘米</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>英寸</source>
        <translation>inch</translation>
    </message>
    <message>
        <source>0°</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>独奏</source>
        <translation>Single</translation>
    </message>
    <message>
        <source>全通</source>
        <translation>All Pass</translation>
    </message>
    <message>
        <source>180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>总音量:</source>
        <translation>Volume:</translation>
    </message>
    <message>
        <source>输入EQ</source>
        <translation>Input EQ</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set Up</translation>
    </message>
    <message>
        <source>主音源:</source>
        <translation>Input:</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>直通均衡</source>
        <translation>Bypass</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>确定参量均衡转为图示均衡？
（所有设置将会丢失）</source>
        <translation>Switch from parametric EQ to graphic EQ?
(All settings will be lost)</translation>
    </message>
    <message>
        <source>确定图示均衡转为参量均衡？
（所有设置将会丢失）</source>
        <translation>Switch from graphic EQ to parametric EQ?
(All settings will be lost)</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是否恢复所有EQ的初始值？</source>
        <translation>Reset all EQ to the initial values?</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>通道类型重置</source>
        <translation>Channel Type Reset</translation>
    </message>
    <message>
        <source>延时组</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>设备固件更新</source>
        <translation>Device Firmware Update</translation>
    </message>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>尝试次数过多，请%1秒后再试。</source>
        <translation>Too many attempts, please try again in %1 s.</translation>
    </message>
    <message>
        <source>密码错误！</source>
        <translation>Wrong password!</translation>
    </message>
    <message>
        <source>解密</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>开机默认音源</source>
        <translation>Boot Default Source</translation>
    </message>
    <message>
        <source>音源音量</source>
        <translation>Source Volume</translation>
    </message>
    <message>
        <source>自定义音源</source>
        <translation>Customized Sound Source</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>设备未连接，连接后才能修改设置</source>
        <translation>No device connected: connect one to change the settings</translation>
    </message>
    <message>
        <source>CH%1 %2 延时</source>
        <translation>CH%1 %2 delay</translation>
    </message>
    <message>
        <source>000000不能用作密码，请换一个6位数字。</source>
        <translation>000000 cannot be used as a password; please choose six other digits.</translation>
    </message>
    <message>
        <source>Source Load</source>
        <translation>Source Load</translation>
    </message>
    <message>
        <source>Source Save</source>
        <translation>Source Save</translation>
    </message>
    <message>
        <source>加密（设备未连接）</source>
        <translation>Lock (device not connected)</translation>
    </message>
    <message>
        <source>加密（设备已加密，请重新打开）</source>
        <translation>Lock (device locked: reopen)</translation>
    </message>
    <message>
        <source>加密（设备已解密，请重新打开）</source>
        <translation>Lock (device unlocked: reopen)</translation>
    </message>
    <message>
        <source>加密（设备密码已更改，请重新打开）</source>
        <translation>Lock (password changed: reopen)</translation>
    </message>
    <message>
        <source>加密（连接曾中断，请重新打开）</source>
        <translation>Lock (link lost: reopen)</translation>
    </message>
</context>
<context>
    <name>remixing_dialog</name>
    <message>
        <source>remixing_dialog</source>
        <translation>remixing_dialog</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>CH%1</source>
        <translation>CH%1</translation>
    </message>
</context>
<context>
    <name>reset_dialog</name>
    <message>
        <source>reset_dialog</source>
        <translation>reset_dialog</translation>
    </message>
    <message>
        <source>是否清空通道类型?</source>
        <translation>Clear channel types?</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>sound_effect_call_dialog</name>
    <message>
        <source>设备导出</source>
        <translation>Export from Device</translation>
    </message>
    <message>
        <source>电脑导入</source>
        <translation>Import from Computer</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>DSP 文件 (*.dspSingle *.dspAll)</source>
        <translation>DSP files (*.dspSingle *.dspAll)</translation>
    </message>
    <message>
        <source>文件过大，未导入。</source>
        <translation>The file is too large and was not imported.</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Unable to read file or file is empty</source>
        <translation>Unable to read file or file is empty</translation>
    </message>
    <message>
        <source>Parsing failed</source>
        <translation>Parsing failed</translation>
    </message>
    <message>
        <source>导入完成。</source>
        <translation>Import complete.</translation>
    </message>
</context>
<context>
    <name>sound_effect_save_dialog</name>
    <message>
        <source>保存到设备</source>
        <translation>Save to Device</translation>
    </message>
    <message>
        <source>保存到电脑</source>
        <translation>Save to Computer</translation>
    </message>
    <message>
        <source>多组音效文件</source>
        <translation>All groups file</translation>
    </message>
    <message>
        <source>单组音效文件</source>
        <translation>Single group file</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose File</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导出未完成，未写入文件。</source>
        <translation>The export did not complete; no file was written.</translation>
    </message>
    <message>
        <source>无法写入文件，未保存。
%1
（%2）</source>
        <translation>The file could not be written; nothing was saved.
%1
(%2)</translation>
    </message>
    <message>
        <source>已保存到文件：
%1</source>
        <translation>Saved to the file:
%1</translation>
    </message>
</context>
</TS>
