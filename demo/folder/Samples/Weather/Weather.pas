program Weather;

{ A small weather station: a process reads the two sensors, the main
  program keeps a history of the values and shows them on the display. }

device = ATmega32, VCC = 5.0;

define
  ProcClock = 16000000;
  UART0Baud = 9600;

uses Sensors, Display;

{$I Config.inc}

type
  TTrend = (Falling, Steady, Rising);
  TSample = record
    Kind: TSensorKind;
    Value: Integer;
    Stamp: Word;
  end;
  PSample = ^TSample;
  THistory = array[0..HistoryLen - 1] of TSample;
  TDayTable = array[0..6, 0..23] of Integer;
  TAlarms = set of TSensorKind;
  THandler = procedure;
  TStation = record
    Name: string[12];
    Position: record
      Latitude: Integer;
      Longitude: Integer;
    end;
    Last: TSample;
  end;

const
  Title = 'Weather station';
  Limits: array[0..3] of Integer = (-20, 0, 30, 45);
  Gain: Fix64 = 1.5;
  Scale: Float = 0.25;
  Offset = -3;
  NewLine = #13;

var
  History: THistory;
  Latest: PSample;
  Days: TDayTable;
  Alarms: TAlarms;
  Trend: TTrend;
  Samples: pipe[8] of Integer;
  SerialLock: DeviceLock;
  Ticker: SysTimer;
  HistPos: Byte;
  Station: TStation;
  Spare: Word;

eeprom
  Calibration: Integer;
  BootCount: Word;

process Measure;
var
  Kind: TSensorKind;
  Raw: Integer;
begin
  repeat
    for Kind := Inside to Outside do
    begin
      Raw := ReadSensor(Kind);
      PipeSend(Samples, Raw + Calibration);
    end;
    Schedule;
  until false;
end;

function Average(Count: Byte): Integer;
var
  i: Byte;
  Sum: Integer;
  Unused: Word;
begin
  Sum := 0;
  for i := 0 to Count - 1 do
    Sum := Sum + History[i].Value;
  Average := Sum div Count;
end;

procedure Store(Value: Integer; Kind: TSensorKind);
var
  Slot: PSample;
begin
  Slot := @History[HistPos];
  Slot^.Kind := Kind;
  Slot^.Value := Value * Gain + Offset;
  Slot^.Stamp := HistPos;
  Latest := Slot;
  with Station do
  begin
    Last := Slot^;
    Position.Latitude := 47;
  end;
  Inc(HistPos);
  if HistPos >= HistoryLen then
    HistPos := 0;
end;

procedure CheckAlarms(Value: Integer);
begin
  if (Value < Limits[0]) or (Value > Limits[3]) then
    Incl(Alarms, Latest^.Kind)
  else
    Excl(Alarms, Latest^.Kind);
  if Value > Limits[2] then
    Trend := Rising
  else if Value < Limits[1] then
    Trend := Falling
  else
    Trend := Steady;
  case Trend of
    Falling: ShowText('falling');
    Steady: ShowText('steady');
  else
    ShowText('rising');
  end;
end;

procedure ShowAll;
begin
  Lock(SerialLock);
  ShowValue(Average(HistoryLen));
  ShowText(Title);
  Unlock(SerialLock);
end;

procedure SelfTest;
begin
  Nop;
end;

interrupt TIMER0_OVF;
begin
  Inc(Days[0, 0]);
end;

const
  Refresh: THandler = ShowAll;

begin
  Inc(BootCount);
  HistPos := 0;
  Trend := Steady;
  Alarms := [];
  DisplayInit;
  SensorsInit;
  SetSysTimer(Ticker, 100);
  Start(Measure);
  EnableInts;
  while true do
  begin
    if PipeStat(Samples) > 0 then
    begin
      Store(PipeRecv(Samples), Inside);
      CheckAlarms(Latest^.Value);
    end;
    if IsSysTimerZero(Ticker) then
    begin
      Refresh;
      SetSysTimer(Ticker, 100);
    end;
  end;
end Weather.
