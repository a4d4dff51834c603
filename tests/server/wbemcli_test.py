"""wbemcli (sblim-wbemcli), a client that nobody here wrote, against `phctl serve`."""
import functools
import shutil
import subprocess
import sys

import served

if shutil.which("wbemcli") is None:
    print("wbemcli is not installed (sblim-wbemcli)")
    sys.exit(77)

HOST, ACCOUNT, DESTINATION = "CIM_HostComputerSystem", "CIM_Account", "CIM_ListenerDestinationCIMXML"


class Wbemcli(served.ServedTest):
    def url(self, rest, login=""):
        return f"http://{login}localhost:{self.server.port}/{rest}"

    def run_wbemcli(self, *arguments):
        """Output and errors."""
        done = subprocess.run(["wbemcli", *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                              check=False)
        return done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")

    def ask(self, *arguments):
        output, error = self.run_wbemcli(*arguments)
        self.assertEqual(error.strip("*\n "), "", arguments)
        self.assertNotIn("wbemcli:", output, arguments)
        return output.splitlines()

    def first(self, name, text=""):
        """The URL of a class's first instance with the text in it."""
        names = self.ask("ein", self.url("root/cimv2:" + name))
        return "http://" + [each for each in names if text in each][0]

    def test_every_class(self):
        classes = self.server.json("classes")
        above = {each["name"]: each["superclass"] for each in classes}
        above["CIM_PhysicalFrame"] = "CIM_PhysicalPackage"  # which only has subclasses here

        def is_a(name, ancestor):
            return name == ancestor or (name in above and is_a(above[name], ancestor))

        @functools.cache
        def count(name, name_space):
            return len(self.server.json("ei", name, "--namespace", name_space))

        for described in classes:
            name = described["name"]
            for name_space in described["namespaces"] if described["enumerate"] else []:
                with self.subTest(name, name_space=name_space):
                    instances = sum(count(each["name"], name_space) for each in classes
                                    if is_a(each["name"], name) and name_space in each["namespaces"])
                    self.assertEqual(len(self.ask("ei", self.url(f"{name_space}:{name}"))), instances)
                    names = self.ask("ein", self.url(f"{name_space}:{name}"))
                    self.assertGreaterEqual(len(names), instances)  # a sensor that cannot be read has a name
                    if instances:
                        got, = self.ask("gi", "http://" + names[0])
                        self.assertTrue(got.startswith(names[0] + " "), got)

    def test_associations(self):
        host = self.first(HOST)
        path = self.server.json("ein", HOST)[0]
        for verb in ("ain", "ai", "rin", "ri"):
            with self.subTest(verb):
                self.assertEqual(len(self.ask(verb, host)), len(self.server.json(verb, path)))
        filtered = self.ask("ain", "-ac", "CIM_SystemDevice", "-arc", "CIM_NumericSensor", "-ar", "GroupComponent",
                            "-arr", "PartComponent", host)
        self.assertEqual(len(filtered), len(self.server.json("ain", path, "--result-class", "CIM_NumericSensor")))

    def test_changes(self):
        account = self.first(ACCOUNT, "IPMI User-4")
        self.ask("mi", account, "UserID=eva")
        self.assertIn('-UserID="eva"', self.ask("gi", "-nl", account, "UserID"))
        called = self.ask("cm", account, "RequestStateChange.RequestedState=2")
        self.assertRegex(" ".join(called), r"RequestStateChange.*0$")
        self.assertRegex(self.run_wbemcli("cm", account, "NoSuchMethod.A=1")[1], r"\(17\)")
        system = self.server.json("ei", "CIM_SPComputerSystem")[0]["properties"]["Name"]
        keys = {"SystemCreationClassName": "CIM_SPComputerSystem", "CreationClassName": DESTINATION,
                "SystemName": system, "Name": "CIMXML-3"}
        path = ",".join(f'{name}="{value}"' for name, value in keys.items())
        values = ",".join(f"{name}={value}" for name, value in keys.items())
        self.ask("ci", self.url(f"root/cimv2:{DESTINATION}.{path}"), values + ",Destination=http://127.0.0.1:99/")
        self.assertEqual(self.server.json("ei", DESTINATION)[0]["properties"]["Destination"], "http://127.0.0.1:99/")
        self.ask("di", self.first(DESTINATION))
        self.assertEqual(self.server.json("ei", DESTINATION), [])

    def test_classes(self):
        self.assertIn("-UserID=", self.ask("gc", "-nl", self.url("root/cimv2:" + ACCOUNT)))
        self.assertTrue(any(":CIM_ManagedElement" in each for each in self.ask("ecn", self.url("root/cimv2"))))

    def test_refusals(self):
        for url, code in (("root/none:CIM_Sensor", "(3)"), ("root/cimv2:CIM_None", "(5)")):
            self.assertIn(code, self.run_wbemcli("ein", self.url(url))[1])


    def test_wrong_password(self):
        server = served.Server("--bmc-users")
        self.addCleanup(server.stop)
        error = self.run_wbemcli("ein", f"http://root:wrong@localhost:{server.port}/root/cimv2:{HOST}")[1]
        self.assertIn("Invalid username/password", error)


if __name__ == "__main__":
    served.main()
