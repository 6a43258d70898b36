#!/usr/bin/env python3
"""Converts the fluid files in this folder into ../FluidData.cpp (coefficient tables).

Run it after changing a fluid file:  python3 generate_fluid_data.py
The output is committed, so building the engine needs no Python.

Ideal-gas terms are reduced to one normal form: ln(delta) + a1 + a2 tau + c ln(tau)
+ sum n tau^t + sum n ln(1 - exp(-t tau)). Terms that only move the enthalpy and entropy reference
(constant and linear in tau) are kept in a1 and a2 only where the file gives them directly; the
engine sets its own enthalpy reference anyway.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# engine name -> file
FLUIDS = [
    ("R22", "R22.json"),
    ("R134a", "R134a.json"),
    ("R404A", "R404A.json"),
    ("R407C", "R407C.json"),
    ("R410A", "R410A.json"),
    ("R507A", "R507A.json"),
    ("R32", "R32.json"),
    ("R290", "n-Propane.json"),
    ("R717", "Ammonia.json"),
    ("R744", "CarbonDioxide.json"),
    ("R1234yf", "R1234yf.json"),
    ("water", "Water.json"),
    ("R125", "R125.json"),
    ("R143a", "R143a.json"),
    ("R1234ze(E)", "R1234ze(E).json"),
]


def num(x):
    return repr(float(x))


def ident(name):
    return "k" + "".join(ch if ch.isalnum() else "_" for ch in name)


class Writer:
    def __init__(self):
        self.defs = []

    def array(self, ctype, name, rows):
        if not rows:
            return "{}"
        body = ",\n".join("    {" + ", ".join(num(v) for v in r) + "}" for r in rows)
        self.defs.append(f"const {ctype} {name}[] = {{\n{body},\n}};\n")
        return "std::span<const " + ctype + ">{" + name + "}"

    def array_raw(self, ctype, name, rows):
        body = ",\n".join("    " + r for r in rows)
        self.defs.append(f"const {ctype} {name}[] = {{\n{body},\n}};\n")
        return "std::span<const " + ctype + ">{" + name + "}"

    def doubles(self, name, values):
        if not values:
            return "{}"
        self.defs.append(f"const double {name}[] = {{{', '.join(num(v) for v in values)}}};\n")
        return f"std::span<const double>{{{name}}}"


def ideal_terms(eos, Tr):
    a1 = a2 = logtau = 0.0
    power = []
    planck = []
    for t in eos["alpha0"]:
        ty = t["type"]
        if ty == "IdealGasHelmholtzLead":
            a1 += t["a1"]
            a2 += t["a2"]
        elif ty == "IdealGasHelmholtzEnthalpyEntropyOffset":
            a1 += t["a1"]
            a2 += t["a2"]
        elif ty == "IdealGasHelmholtzLogTau":
            logtau += t["a"]
        elif ty == "IdealGasHelmholtzPower":
            power += list(zip(t["n"], t["t"]))
        elif ty == "IdealGasHelmholtzPlanckEinstein":
            planck += list(zip(t["n"], t["t"]))
        elif ty == "IdealGasHelmholtzCP0Constant":
            # cp0/R = c adds c ln(tau) (up to reference terms)
            assert abs(t["Tc"] - Tr) < 1e-9
            logtau += t["cp_over_R"]
        elif ty == "IdealGasHelmholtzCP0PolyT":
            # cp0/R = c T^t adds -c Tr^t / (t (t + 1)) tau^-t (up to reference terms)
            assert abs(t["Tc"] - Tr) < 1e-9
            for c, e in zip(t["c"], t["t"]):
                assert e not in (0, -1), "CP0PolyT exponent 0 or -1 not handled"
                power.append((-c * Tr**e / (e * (e + 1)), -e))
        else:
            sys.exit(f"unknown ideal-gas term {ty}")
    return a1, a2, logtau, power, planck


def residual_terms(eos):
    generic, gaob, nonan = [], [], []
    for t in eos["alphar"]:
        ty = t["type"]
        if ty == "ResidualHelmholtzPower":
            for n, d, tt, l in zip(t["n"], t["d"], t["t"], t["l"]):
                generic.append((n, d, tt, l, 0, 0, 0, 0, 0))
        elif ty == "ResidualHelmholtzLemmon2005":
            for n, d, tt, l, m in zip(t["n"], t["d"], t["t"], t["l"], t["m"]):
                generic.append((n, d, tt, l, m, 0, 0, 0, 0))
        elif ty == "ResidualHelmholtzGaussian":
            for row in zip(t["n"], t["d"], t["t"], t["eta"], t["epsilon"], t["beta"], t["gamma"]):
                n, d, tt, eta, eps, beta, gamma = row
                generic.append((n, d, tt, 0, 0, eta, eps, beta, gamma))
        elif ty == "ResidualHelmholtzGaoB":
            for row in zip(t["n"], t["d"], t["t"], t["eta"], t["epsilon"], t["beta"], t["gamma"], t["b"]):
                gaob.append(row)
        elif ty == "ResidualHelmholtzNonAnalytic":
            for row in zip(t["n"], t["a"], t["b"], t["beta"], t["A"], t["B"], t["C"], t["D"]):
                nonan.append(row)
        else:
            sys.exit(f"unknown residual term {ty}")
    return generic, gaob, nonan


ANC_FORM = {"exp": 1, "exp_tau": 2, "noexp": 3}


def ancillary(w, prefix, a):
    if a is None:
        return "{}"
    ty = a["type"]
    if ty in ("pL", "pV", "rhoV"):
        form = 2 if a["using_tau_r"] else 1
    elif ty == "rhoLnoexp":
        form = 3
        assert not a["using_tau_r"]
    else:
        sys.exit(f"unknown ancillary {ty}")
    n = w.doubles(prefix + "N", a["n"])
    t = w.doubles(prefix + "T", a["t"])
    return f"{{{form}, {num(a['reducing_value'])}, {num(a['T_r'])}, {n}, {t}}}"


def pairs(a, b):
    return list(zip(a, b))


def ecs_viscosity(w, p, v):
    return ("{.model = ViscosityModel::ExtendedCorrespondingStates, "
            f".epsilonOverK = {num(v['epsilon_over_k'])}, .sigma = {num(v['sigma_eta'])}, "
            f'.reference = "{ECS_REFERENCE[v["reference_fluid"]]}", .psiRho = {num(v["psi"]["rhomolar_reducing"])}, '
            ".psi = " + w.array("CoefficientPower", p + "ViscPsi", pairs(v["psi"]["a"], v["psi"]["t"])) + "}")


def viscosity(w, p, v, Tr, rhor):
    if isinstance(v, list):
        # The published extended-corresponding-states correlation; the residual-entropy estimate
        # listed beside it (Bell 2016, about 10 % by its own account) is not used.
        v = next(entry for entry in v if entry.get("type") == "ECS")
    if v.get("hardcoded") == "Water":
        return "{.model = ViscosityModel::Water}"
    if v.get("type") == "ECS":
        return ecs_viscosity(w, p, v)
    f = [".model = ViscosityModel::Standard",
         f".epsilonOverK = {num(v['epsilon_over_k'])}", f".sigma = {num(v['sigma_eta'])}"]
    dil = v["dilute"]
    if dil.get("hardcoded") == "CarbonDioxideLaeseckeJPCRD2017":
        f.append(".dilute = ViscosityDilute::CarbonDioxide")
    elif dil["type"] == "kinetic_theory":
        f.append(".dilute = ViscosityDilute::KineticTheory")
    elif dil["type"] == "collision_integral":
        f += [".dilute = ViscosityDilute::CollisionIntegral", f".collisionC = {num(dil['C'])}",
              f".collisionMolarMass = {num(dil['molar_mass'])}",
              ".diluteTerms = " + w.array("CoefficientPower", p + "ViscDilute", pairs(dil["a"], dil["t"]))]
    elif dil["type"] == "powers_of_T":
        f += [".dilute = ViscosityDilute::PowersOfT",
              ".diluteTerms = " + w.array("CoefficientPower", p + "ViscDilute", pairs(dil["a"], dil["t"]))]
    else:
        sys.exit("unknown dilute viscosity")
    init = v.get("initial_density")
    if init:
        assert init["type"] == "Rainwater-Friend"
        f.append(".initialDensity = " + w.array("CoefficientPower", p + "ViscInitial", pairs(init["b"], init["t"])))
    ho = v.get("higher_order")
    if ho and ho.get("hardcoded") == "CarbonDioxideLaeseckeJPCRD2017":
        f.append(".residual = ViscosityResidual::CarbonDioxide")
    elif ho:
        assert ho["type"] == "modified_Batschinski_Hildebrand"
        f += [".residual = ViscosityResidual::BatschinskiHildebrand",
              f".residualT = {num(ho['T_reduce'])}", f".residualRho = {num(ho['rhomolar_reduce'])}",
              ".powerTerms = " + w.array("ViscosityPowerTerm", p + "ViscPower",
                                          list(zip(ho["a"], ho["d1"], ho["t1"], ho["gamma"], ho["l"]))),
              ".freeVolumeTerms = " + w.array("ViscosityFreeVolumeTerm", p + "ViscFree",
                                               list(zip(ho["f"], ho["d2"], ho["t2"]))),
              ".delta0Numerator = " + w.array("CoefficientPower", p + "ViscD0N", pairs(ho["g"], ho["h"])),
              ".delta0Denominator = " + w.array("CoefficientPower", p + "ViscD0D", pairs(ho["p"], ho["q"]))]
    return "{" + ", ".join(f) + "}"


ECS_REFERENCE = {"R134a": "R134a", "Propane": "R290"}


def lennard_jones(v):
    """The Lennard-Jones parameters of the fluid's corresponding-states viscosity entry."""
    for entry in v if isinstance(v, list) else [v]:
        if "sigma_eta" in entry:
            return entry["epsilon_over_k"], entry["sigma_eta"]
    sys.exit("no Lennard-Jones parameters")


def conductivity(w, p, c, v):
    if c.get("hardcoded") == "Water":
        return "{.model = ConductivityModel::Water}"
    if c.get("type") == "ECS":
        f = [".model = ConductivityModel::ExtendedCorrespondingStates",
             f'.reference = "{ECS_REFERENCE[c["reference_fluid"]]}"',
             f".epsilonOverK = {num(lennard_jones(v)[0])}", f".sigma = {num(lennard_jones(v)[1])}",
             f".psiRho = {num(c['psi']['rhomolar_reducing'])}", f".fintT = {num(c['f_int']['T_reducing'])}",
             ".psi = " + w.array("CoefficientPower", p + "CondPsi", pairs(c["psi"]["a"], c["psi"]["t"])),
             ".fint = " + w.array("CoefficientPower", p + "CondFint", pairs(c["f_int"]["a"], c["f_int"]["t"]))]
        return "{" + ", ".join(f) + "}"
    f = [".model = ConductivityModel::Standard"]
    dil = c["dilute"]
    if dil.get("hardcoded") == "CarbonDioxideHuberJPCRD2016":
        f.append(".dilute = ConductivityDilute::CarbonDioxide")
    else:
        assert dil["type"] == "ratio_of_polynomials"
        f += [f".diluteT = {num(dil['T_reducing'])}",
              ".diluteNumerator = " + w.array("CoefficientPower", p + "CondDilN", pairs(dil["A"], dil["n"])),
              ".diluteDenominator = " + w.array("CoefficientPower", p + "CondDilD", pairs(dil["B"], dil["m"]))]
    res = c["residual"]
    assert res["type"] == "polynomial"
    f += [f".residualT = {num(res['T_reducing'])}", f".residualRho = {num(res['rhomass_reducing'])}",
          ".residualB = " + w.array("CoefficientPower", p + "CondResB", pairs(res["B"], res["t"])),
          ".residualD = " + w.array("CoefficientPower", p + "CondResD", pairs(res["d"], res["d"]))]
    cr = c.get("critical", {})
    if cr.get("type") == "simplified_Olchowy_Sengers":
        f += [".critical = ConductivityCritical::OlchowySengers", f".R0 = {num(cr['R0'])}",
              f".gamma = {num(cr['gamma'])}", f".nu = {num(cr.get('nu', 0.63))}", f".GAMMA = {num(cr['GAMMA'])}",
              f".zeta0 = {num(cr['zeta0'])}", f".qD = {num(cr['qD'])}", f".Tref = {num(cr.get('T_ref', 0))}"]
    elif cr.get("hardcoded") == "Ammonia":
        f.append(".critical = ConductivityCritical::Ammonia")
    else:
        assert cr.get("hardcoded") == "None", cr
    return "{" + ", ".join(f) + "}"


# Blends of the multi-fluid mixture model: components and mass fractions (ASHRAE 34 compositions).
BLENDS = [
    ("R454B", [("R32", 68.9), ("R1234yf", 31.1)]),
    ("R454C", [("R32", 21.5), ("R1234yf", 78.5)]),
    ("R452B", [("R32", 67.0), ("R125", 7.0), ("R1234yf", 26.0)]),
    ("R513A", [("R1234yf", 56.0), ("R134a", 44.0)]),
    ("R448A", [("R32", 26.0), ("R125", 26.0), ("R1234yf", 20.0), ("R134a", 21.0), ("R1234ze(E)", 7.0)]),
    ("R449A", [("R32", 24.3), ("R125", 24.7), ("R1234yf", 25.3), ("R134a", 25.7)]),
    ("R410A-mix", [("R32", 50.0), ("R125", 50.0)]),
    ("R407C-mix", [("R32", 23.0), ("R125", 25.0), ("R134a", 52.0)]),
    ("R404A-mix", [("R125", 44.0), ("R143a", 52.0), ("R134a", 4.0)]),
    ("R507A-mix", [("R125", 50.0), ("R143a", 50.0)]),
]


def mixtures(w, fluids):
    """Binary pairs among the blends' components, their departure functions, the blends."""
    with open(os.path.join(HERE, "mixtures", "mixture_binary_pairs.json")) as f:
        pairs_json = json.load(f)
    with open(os.path.join(HERE, "mixtures", "mixture_departure_functions.json")) as f:
        departures = {d["Name"]: d for d in json.load(f)}
    names = sorted({c for _, comps in BLENDS for c, _ in comps})
    out = []
    for e in pairs_json:
        a, b = e.get("Name1"), e.get("Name2")
        if a not in names or b not in names:
            continue
        if "xi" in e:
            # Lemmon and Jacobsen's linear reducing functions in the GERG form (beta = 1)
            ta, tb = fluids[a]["Tr"], fluids[b]["Tr"]
            va, vb = 1.0 / fluids[a]["rhor"], 1.0 / fluids[b]["rhor"]
            beta_t, beta_v = 1.0, 1.0
            gamma_t = (ta + tb + e["xi"]) / (2.0 * (ta * tb) ** 0.5)
            gamma_v = 4.0 * (va + vb + e["zeta"]) / (va ** (1 / 3) + vb ** (1 / 3)) ** 3
        else:
            beta_t, gamma_t, beta_v, gamma_v = e["betaT"], e["gammaT"], e["betaV"], e["gammaV"]
        dep = "{}"
        if e.get("F", 0) != 0 and "function" in e:
            d = departures[e["function"]]
            assert d["type"] == "Exponential", d["type"]
            dep = w.array("ResidualTerm", ident(a + "_" + b) + "Departure",
                          [(n, dd, t, l, 0, 0, 0, 0, 0) for n, t, dd, l in zip(d["n"], d["t"], d["d"], d["l"])])
        out.append(f'    {{"{a}", "{b}", {num(beta_t)}, {num(gamma_t)}, {num(beta_v)}, {num(gamma_v)}, '
                   f'{num(e.get("F", 0))}, {dep}}}')
    blends = []
    for name, comps in BLENDS:
        arr = w.array_raw("BlendComponent", ident(name) + "Components",
                          [f'{{"{c}", {num(m / 100.0)}}}' for c, m in comps])
        blends.append(f'    {{"{name}", {arr}}}')
    return out, blends


def main():
    w = Writer()
    records = []
    reducing = {}
    for name, fname in FLUIDS:
        with open(os.path.join(HERE, fname)) as f:
            d = json.load(f)
        eos = d["EOS"][0]
        red = eos["STATES"]["reducing"]
        Tr = red["T"]
        reducing[name] = {"Tr": Tr, "rhor": red["rhomolar"]}
        crit = d["STATES"]["critical"]
        p = ident(name)
        a1, a2, logtau, power, planck = ideal_terms(eos, Tr)
        generic, gaob, nonan = residual_terms(eos)
        anc = d["ANCILLARIES"]
        st = anc["surface_tension"]
        fields = [
            f'"{name}"',
            num(eos["molar_mass"]),
            num(eos["gas_constant"]),
            num(Tr),
            num(red["rhomolar"]),
            num(crit["T"]),
            num(crit["p"]),
            num(crit["rhomolar"]),
            num(eos["Ttriple"]),
            num(eos["acentric"]),
            "true" if eos.get("pseudo_pure") else "false",
            num(a1),
            num(a2),
            num(logtau),
            w.array("IdealPowerTerm", p + "IdealPower", power),
            w.array("PlanckEinsteinTerm", p + "Planck", planck),
            w.array("ResidualTerm", p + "Residual", generic),
            w.array("GaoBTerm", p + "GaoB", gaob),
            w.array("NonAnalyticTerm", p + "NonAnalytic", nonan),
            ancillary(w, p + "PS", anc.get("pS")),
            ancillary(w, p + "PL", anc.get("pL")),
            ancillary(w, p + "PV", anc.get("pV")),
            ancillary(w, p + "RhoL", anc.get("rhoL")),
            ancillary(w, p + "RhoV", anc.get("rhoV")),
            "{" + num(st["Tc"]) + ", " + w.doubles(p + "SigmaA", st["a"]) + ", " + w.doubles(p + "SigmaN", st["n"]) + "}",
            num(red["p"]),
            viscosity(w, p, d["TRANSPORT"]["viscosity"], Tr, red["rhomolar"]),
            conductivity(w, p, d["TRANSPORT"]["conductivity"], d["TRANSPORT"]["viscosity"]),
        ]
        records.append("    {" + ",\n     ".join(fields) + "}")

    pairs_out, blends_out = mixtures(w, reducing)
    out = [
        "// Generated by data/generate_fluid_data.py from the fluid files in data/ (see data/README.md for\n"
        "// their sources and licence). Do not edit by hand.\n",
        '#include "properties/FluidData.h"\n\nnamespace coilengine::props {\n\nnamespace {\n\n',
        "".join(w.defs),
        "\n} // namespace\n\n",
        "const FluidData kFluidData[] = {\n" + ",\n".join(records) + ",\n};\n\n",
        "std::span<const FluidData> allFluidData() {\n    return kFluidData;\n}\n\n",
        "const BinaryPair kBinaryPairs[] = {\n" + ",\n".join(pairs_out) + ",\n};\n\n",
        "std::span<const BinaryPair> allBinaryPairs() {\n    return kBinaryPairs;\n}\n\n",
        "const BlendData kBlends[] = {\n" + ",\n".join(blends_out) + ",\n};\n\n",
        "std::span<const BlendData> allBlends() {\n    return kBlends;\n}\n\n",
        "} // namespace coilengine::props\n",
    ]
    with open(os.path.join(HERE, "..", "FluidData.cpp"), "w") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()
