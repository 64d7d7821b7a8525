Unit Timers;
{
||| Tick counter driven by a timer interrupt
||| Part of the demo system library
}
interface

procedure TimerInit(Period: Word);
procedure TimerTick;
function TimerElapsed: Word;

implementation

var
  Ticks: Word;
  Reload: Word;

procedure TimerInit(Period: Word);
begin
  Reload := Period;
  Ticks := 0;
{$IFDEF XMEGA}
  TCC0_PER := Lo(Period);
  TCC0_INTCTRLA := 1;
  TCC0_CTRLA := 1;
{$ENDIF}
end;

procedure TimerTick;
begin
  Inc(Ticks);
end;

function TimerElapsed: Word;
begin
  TimerElapsed := Ticks;
end;

end Timers.
