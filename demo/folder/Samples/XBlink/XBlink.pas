program XBlink;

{ Toggles the LEDs on port E of an XMega board and sends the
  number of timer interrupts on USART C0. }

device = XMega128A1, VCC = 3.3;

define
  ProcClock = 32000000;
  PeriphClock2 = 32000000;
  PeriphClock4 = 32000000;
  UARTC0Baud = 115200;
  DMAchan0 = 1;

uses Timers;

type
  TMode = (Slow, Fast);
  TModes = BitSet8 of TMode;

var
  Mode: TMode;
  Seen: TModes;
  Count: LongWord;
  Steps: Byte;
  TxLock: Semaphore;

process Blink;
begin
  repeat
    PORTE_OUTTGL := $FF;
    Inc(Steps);
    if Mode = Fast then
      mDelay(100)
    else
      mDelay(500);
  until false;
end;

interrupt TCC0_OVF;
begin
  Inc(Count);
  TimerTick;
end;

begin
  PORTE_DIR := $FF;
  if OSCTYPE = 1 then
    Steps := 0;
  Mode := Slow;
  Seen := [];
  TimerInit(1000);
  Start(Blink);
  EnableInts;
  repeat
    if TimerElapsed >= 10 then
    begin
      WaitSema(TxLock);
      SerOutC0(Lo(Count));
      Mode := Fast;
      Incl(Seen, Mode);
    end;
  until false;
end XBlink.
