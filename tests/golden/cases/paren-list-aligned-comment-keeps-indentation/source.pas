program p; (*[A 8]*)
type
  TheColoursOfTheFlagAndOfTheSkyAndOfTheSeaAndOfTheHillsAbove = ({one two three} red, green);
  Shade = (light, dark);
  TheColoursOfTheFlagAndOfTheSkyAndOfTheSeaAndOfTheHillsBelow = ({one
two three} red, green);
  Tone = (high, low);
begin
end.
