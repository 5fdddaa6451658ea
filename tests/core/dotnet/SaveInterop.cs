// The player record classes as the .NET side declares them, and a small driver that
// reads and writes save files with BinaryFormatter, for the interop tests.
//   SaveInterop roundtrip IN OUT   read IN, write the same record to OUT
//   SaveInterop default OUT        write a new record
//   SaveInterop sample OUT         write a record built here (removals, nulls, tints)
//   SaveInterop bench IN N         median time of a load and a save of IN, over rounds of N
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public struct Vector3 {
    public float x, y, z;
    public Vector3(float x, float y, float z) { this.x = x; this.y = y; this.z = z; }
}

[Serializable]
public class ItemData {
    public string afterHair;
    [NonSerialized] public Vector3 afterHaircolor;
    public string body;
    public string hair;
    [NonSerialized] public Vector3 haircolor;
    public string face, eyebrow, eye, mouth, bib, knapsack, loosecoat, Dress, shirt, shortSkirt, shoes, trousers, Socks,
        headdress, Wing, path, name;
}

[Serializable]
public class PlayerData {
    public int indexPhone = 0;
    public Dictionary<string, ItemData> ListData = new Dictionary<string, ItemData>();
    public Dictionary<string, string> UnLock = new Dictionary<string, string>();
    public Dictionary<int, int> suitList = new Dictionary<int, int>();
    public int playerHeadid = 0;
    public int SignIn = 0;
    public long currSignInTime = 0;
    public bool IsSignIn = true;
    public int Day = 0;
    public int currDay = 0;
    public int SpinSeconds = 0;
    public int SpinCount = 0;
    public int SpinSaveTime = 0;
    public int WishCount = 1;
    public int WishPauseTime = 0;
    public int WishSaveTime = 0;
    public int currLanague = 1;
    public int PkReward = 0;
    public int PkScore = 0;
    public int PKRemain = 5;
    public long PKCountDownTime = 0;
    public long EndTime = 0;
    public bool music = true;
    public bool isZRL = true;
    public int showTimeRate = 60;
    public bool isTrueTime = true;
    public int achieveIndex = 0;
    public int pkWinCount = 0;
    public int luukDrawCount = 0;
    public int wishallCount = 0;
    public int finishZB = 0;
    public int[] achieveRewardList = new int[5];
    public int[] achieveList = new int[6];
    public int[] diyLuck = new int[3];
    public List<int> purecolorLock = new List<int>();
    public List<int> veinLock = new List<int>();
    public List<int> pictureLock = new List<int>();
    public bool isjl = false;
    public bool iscp = false;
}

static class SaveInterop {
    static PlayerData Load(string path) {
        using (var f = File.OpenRead(path)) return (PlayerData)new BinaryFormatter().Deserialize(f);
    }

    static void Save(string path, PlayerData p) {
        using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, p);
    }

    static ItemData Doll(int n) {
        var d = new ItemData();
        d.body = "1&Atlas_Apparel/Body";
        d.hair = n + ".2&Atlas_Apparel/BeforHair";
        d.Dress = "10." + n + "&Atlas_Apparel/Dress";
        d.haircolor = new Vector3(0.5f, 0.25f, 1f);
        d.afterHaircolor = new Vector3(1f, 0f, 0f);
        d.path = "/data/zarnPhone/" + n + ".png";
        d.name = "Doll " + n + " \u00fc\u4e2d";
        return d;
    }

    static PlayerData Sample() {
        var p = new PlayerData();
        p.indexPhone = 10;
        p.ListData.Add("3", Doll(3));
        p.ListData.Add("1", Doll(1));
        p.ListData.Add("2", Doll(2));
        // The freed entry is reused: the pairs come out as 3, 9, 2.
        p.ListData.Remove("1");
        p.ListData.Add("9", Doll(9));
        for (int i = 0; i < 50; i++) p.UnLock.Add((1000 + 7 * i).ToString(), (i % 3).ToString());
        p.suitList.Add(5, 3);
        p.suitList.Add(2, 1);
        p.playerHeadid = 7;
        p.SignIn = 3;
        p.currSignInTime = 1700000000123L;
        p.IsSignIn = false;
        p.Day = 19000;
        p.currDay = 19002;
        p.SpinCount = 2;
        p.WishCount = 4;
        p.currLanague = 10;
        p.PkScore = 1234;
        p.PKRemain = 2;
        p.PKCountDownTime = 3600;
        p.EndTime = -5;
        p.music = false;
        p.isTrueTime = false;
        p.achieveRewardList = new int[] { 1, 0, 1, 0, 1 };
        p.achieveList = new int[] { 1, 2, 3, 4, 5, 6 };
        p.diyLuck = new int[] { 0, 1, 1 };
        p.purecolorLock.AddRange(new int[] { 3, 1, 2 });
        p.isjl = true;
        return p;
    }

    // Prints the median microseconds of one load and of one save of the file over rounds
    // of n each. A first round warms the JIT up and is not counted.
    static void Bench(string path, int n) {
        const int rounds = 7;
        byte[] bytes = File.ReadAllBytes(path);
        var formatter = new BinaryFormatter();
        PlayerData p = null;
        var load = new double[rounds];
        var save = new double[rounds];
        for (int r = -1; r < rounds; r++) {
            var watch = Stopwatch.StartNew();
            for (int i = 0; i < n; i++) p = (PlayerData)formatter.Deserialize(new MemoryStream(bytes, false));
            double l = watch.Elapsed.TotalMilliseconds * 1000 / n;
            watch.Restart();
            for (int i = 0; i < n; i++) formatter.Serialize(new MemoryStream(), p);
            double s = watch.Elapsed.TotalMilliseconds * 1000 / n;
            if (r >= 0) { load[r] = l; save[r] = s; }
        }
        Array.Sort(load);
        Array.Sort(save);
        Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "bytes {0} load {1:F1} us save {2:F1} us dolls {3} locks {4}",
                                        bytes.Length, load[rounds / 2], save[rounds / 2], p.ListData.Count, p.UnLock.Count));
    }

    static int Main(string[] args) {
        if (args.Length == 3 && args[0] == "roundtrip") {
            Save(args[2], Load(args[1]));
        } else if (args.Length == 2 && args[0] == "default") {
            Save(args[1], new PlayerData());
        } else if (args.Length == 2 && args[0] == "sample") {
            Save(args[1], Sample());
        } else if (args.Length == 3 && args[0] == "bench") {
            Bench(args[1], int.Parse(args[2], CultureInfo.InvariantCulture));
        } else {
            Console.Error.WriteLine("usage: SaveInterop roundtrip IN OUT | default OUT | sample OUT | bench IN N");
            return 2;
        }
        return 0;
    }
}
