-- wrk script: POSTs the form bodies of a file, one per line, each thread starting at its own line.
-- A second argument "close" asks for a new connection per request, as the game's client makes them.
local bodies = {}
local index = 0
local headers = {["Content-Type"] = "application/x-www-form-urlencoded"}
local threads = 0

function setup(thread)
  thread:set("first", threads * 7919)
  threads = threads + 1
end

function init(args)
  for line in io.lines(args[1]) do
    bodies[#bodies + 1] = line
  end
  index = first % #bodies
  if args[2] == "close" then
    headers["Connection"] = "close"
  end
end

function request()
  index = index % #bodies + 1
  return wrk.format("POST", nil, headers, bodies[index])
end
