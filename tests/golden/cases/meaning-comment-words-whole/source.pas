program words;
{ Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated documentation files, to deal in the Software without restriction: notice}
{ x http://example.org/a/very/long/address/that/is/longer/than/the/whole/line/of/the/result }
begin
end.
