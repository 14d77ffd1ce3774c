/*
 * Assembles a company's chart configuration with several small queries, each filling part of one
 * TCfgPlanoEspec, and answers lookups by group from it. The order matters: the standard chart is
 * settled first, then the company's own row, then what the standard chart overrides or supplies,
 * and last the client and supplier ranges, which depend on the group code left by the earlier
 * steps. The lookups read only the filled struct and give an empty, nullopt or -1 result for a
 * group out of range.
 */
#include "framework/accounting/CfgPlanoEspec.h"

#include "framework/db/RotinasSQL.h"

#include <string>

namespace fw {
namespace {

// Lists the columns in threes, mask, nature and type, so group n starts at index (n - 1) * 3;
// LerConfiguracao relies on that order.
std::string ColunasGrupos() {
    std::string campos;
    for (int n = 1; n <= 9; ++n) {
        const auto s = std::to_string(n);
        campos += (n > 1 ? "," : "") + ("MASCGRUPO" + s) + ",NATURGRUPO" + s + ",TIPOGRUPO" + s;
    }
    return campos;
}

// Fills groups and client/supplier classifications from a CFGPLANOESPEC or CFGPLANOPADRAO row; false when
// there is no row.
bool LerConfiguracao(TnDMSQLDataSet& sql, std::string_view tabela, std::string_view chave, int valor,
                     TCfgPlanoEspec& cfg) {
    const auto linha =
        sql.PegarValoresCampo(tabela, ColunasGrupos() + ",CODIGOGRUPESSOA,CLASSIFCLIENTE,CLASSIFFORNEC",
                              std::string(chave) + " = :pChave", {Variant(valor)});
    if (linha.empty()) return false;
    std::array<std::string, 9> mascaras;
    std::array<Variant, 9> naturezas;
    std::array<Variant, 9> tipos;
    // Group 3 is g = 2 and takes columns 6, 7 and 8; the nine groups fill 0 to 26, which puts the
    // three extra columns at 27 to 29.
    for (std::size_t g = 0; g < 9; ++g) {
        mascaras[g] = linha[g * 3].IsNull() ? std::string() : linha[g * 3].AsString();
        naturezas[g] = linha[g * 3 + 1];
        tipos[g] = linha[g * 3 + 2];
    }
    // Set only once a row was found, so a missing row leaves the three optionals without a value.
    cfg.MascGrupos = mascaras;
    cfg.NatuGrupos = naturezas;
    cfg.TipoGrupos = tipos;
    cfg.CodigoGruPessoa = linha[27].IsNull() ? 0 : linha[27].AsInt();
    cfg.ClassifCli = linha[28].IsNull() ? std::string() : linha[28].AsString();
    cfg.ClassifFor = linha[29].IsNull() ? std::string() : linha[29].AsString();
    return true;
}

// The size test covers the empty result of a query that found no row, which then reads as 0 just
// like a null column.
std::int64_t Int64OuZero(const VarArray& linha, std::size_t i) {
    return i < linha.size() && !linha[i].IsNull() ? linha[i].AsInt64() : 0;
}

void LerPlanoPadrao(TnDMSQLDataSet& sql, TCfgPlanoEspec& cfg) {
    const auto v = sql.PegarValorCampo("CFGEMPRESACTB", "CODIGOPADRAO", "CODIGOEMPRESA = :pEmpresa",
                                       {Variant(cfg.CodigoEmpresa)});
    cfg.CodigoPadrao = v.IsNull() ? 0 : v.AsInt();
    cfg.UsaPlanoPadrao = cfg.CodigoPadrao > 0;
    if (!cfg.UsaPlanoPadrao) return;
    const auto intervalo = sql.PegarValoresCampo("CFGPLANOPADRAO", "CONTAINICIAL,CONTAFINAL,CODIGOGRUPESSOA",
                                                 "CODIGOPADRAO = :pPadrao", {Variant(cfg.CodigoPadrao)});
    cfg.IntervaloMin = Int64OuZero(intervalo, 0);
    cfg.IntervaloMax = Int64OuZero(intervalo, 1);
}

void LerIntervalosPessoa(TnDMSQLDataSet& sql, TCfgPlanoEspec& cfg) {
    if (cfg.CodigoGruPessoa == 0) return;
    const auto linha =
        sql.PegarValoresCampo("GRUPESSOA", "INTCONTACLIINI,INTCONTACLIFIM,INTCONTAFORINI,INTCONTAFORFIM",
                              "CODIGOGRUPESSOA = :pGrupo", {Variant(cfg.CodigoGruPessoa)});
    cfg.IntervaloMinCli = Int64OuZero(linha, 0);
    cfg.IntervaloMaxCli = Int64OuZero(linha, 1);
    cfg.IntervaloMinFor = Int64OuZero(linha, 2);
    cfg.IntervaloMaxFor = Int64OuZero(linha, 3);
}

} // namespace

// Looks at the first character alone: "3.1.02" gives 3, while "0.1" and empty text give 0.
int NumeroGrupo(std::string_view classificacao) {
    if (classificacao.empty() || classificacao[0] < '1' || classificacao[0] > '9') return 0;
    return classificacao[0] - '0';
}

std::string TCfgPlanoEspec::MascaraGrupo(int grupo) const {
    if (!MascGrupos || grupo < 1 || grupo > 9) return {};
    return (*MascGrupos)[static_cast<std::size_t>(grupo - 1)];
}

std::string TCfgPlanoEspec::MascaraDaClassificacao(std::string_view classificacao) const {
    return MascaraGrupo(NumeroGrupo(classificacao));
}

std::optional<int> TCfgPlanoEspec::NaturezaGrupo(int grupo) const {
    if (!NatuGrupos || grupo < 1 || grupo > 9) return std::nullopt;
    const auto& v = (*NatuGrupos)[static_cast<std::size_t>(grupo - 1)];
    if (v.IsNull()) return std::nullopt;
    return v.AsInt();
}

int TCfgPlanoEspec::TipoGrupoDaClassificacao(std::string_view classificacao) const {
    const int grupo = NumeroGrupo(classificacao);
    // Group 0 has to leave here, because grupo - 1 would become a huge index once cast to size_t.
    if (grupo == 0 || !TipoGrupos) return -1;
    const auto& v = (*TipoGrupos)[static_cast<std::size_t>(grupo - 1)];
    return v.IsNull() ? -1 : v.AsInt();
}

TCfgPlanoEspec PegarDadosCfgPlanoEspec(Conexao& con, int empresa) {
    TnDMSQLDataSet sql(con);
    TCfgPlanoEspec cfg;
    cfg.CodigoEmpresa = empresa;
    LerPlanoPadrao(sql, cfg);
    const bool propria = LerConfiguracao(sql, "CFGPLANOESPEC", "CODIGOEMPRESA", empresa, cfg);
    if (cfg.UsaPlanoPadrao) {
        // The standard chart's group decides for every company that follows it.
        TCfgPlanoEspec padrao;
        // Read into a separate struct so that the company's own groups and classifications
        // survive; the client/supplier group is replaced in either case, even by 0.
        if (LerConfiguracao(sql, "CFGPLANOPADRAO", "CODIGOPADRAO", cfg.CodigoPadrao, padrao)) {
            cfg.CodigoGruPessoa = padrao.CodigoGruPessoa;
            if (!propria) {
                cfg.MascGrupos = padrao.MascGrupos;
                cfg.NatuGrupos = padrao.NatuGrupos;
                cfg.TipoGrupos = padrao.TipoGrupos;
                cfg.ClassifCli = padrao.ClassifCli;
                cfg.ClassifFor = padrao.ClassifFor;
            }
        }
    }
    // Must follow the override above, since it looks up the ranges by the final CodigoGruPessoa.
    LerIntervalosPessoa(sql, cfg);
    return cfg;
}

} // namespace fw
