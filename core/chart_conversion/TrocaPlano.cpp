/*
 * Moves one company's chart of accounts to a standard chart inside one transaction.
 * ExecutarTrocaPlano checks the relations before it writes, brings the standard's accounts into
 * the company's chart and turns the relations with records into pairs of old and new code,
 * creating an account of the company's own where an analytic account was related to a synthetic
 * one. ConversaoTrocaPlano converts the tables with those pairs, and the accounts left over are
 * deleted last. Inconsistencies and diagnostic runs undo everything. The helpers read the charts
 * and persons, choose codes and move the previous-chart links.
 */
#include "core/chart_conversion/TrocaPlano.h"

#include "core/chart_conversion/DiagnosticoTrocaPlano.h"

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/TravaLinhas.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace vorn {
namespace {

using fw::Variant;

// The account columns a company account takes from the standard chart's.
constexpr const char* kColunasContaTP[] = {"CONTACTB",
                                           "TIPOCONTA",
                                           "CLASSIFCONTA",
                                           "DESCRCONTA",
                                           "EMITIRBALANCO",
                                           "NATURSALDO",
                                           "CTRLSALDO",
                                           "TIPOCOTACAO",
                                           "COTACAO",
                                           "CONTAIMOB",
                                           "NATURIMOB",
                                           "TIPOENCARGO",
                                           "TAXAENCARGO",
                                           "LIMITEENCARGO",
                                           "CODIGODRE",
                                           "CONTADRE",
                                           "CODIGODRA",
                                           "CONTADRA",
                                           "CODIGODOAR",
                                           "CONTADOAR",
                                           "CODIGODVA",
                                           "CONTADVA",
                                           "CODIGODFCD",
                                           "CONTADFCD",
                                           "CODIGODFCI",
                                           "CONTADFCI",
                                           "CODIGODLPA",
                                           "CONTADLPA",
                                           "APELIDOCONTA",
                                           "DATAHORACADAST",
                                           "CODIGOUSUARIO",
                                           "TIPOCONTACALC",
                                           "TIPOCONTROLECONTABIL",
                                           "AJUSTEVALORPRESENTE",
                                           "TAXAPADRAOAJUSTE",
                                           "AJUSTEPATRIMONIAL",
                                           "IMPAIRMENT"};

// Those both charts declare in this installation.
std::vector<std::string> ColunasContaTP() {
    // The result keeps the order of the list above. The INSERT and SELECT column lists are both
    // built from it, so they match position by position.
    const auto& reg = fw::RegistroEsquema::Instancia();
    std::vector<std::string> r;
    for (const char* c : kColunasContaTP)
        if (reg.ExisteColuna("PLANOESPEC", c) && reg.ExisteColuna("PLANOPADRAO", c)) r.emplace_back(c);
    return r;
}

// The names joined by ", ", each with the prefix: {"A", "B"} with "P." gives "P.A, P.B".
std::string JuntarTP(const std::vector<std::string>& v, const std::string& prefixo) {
    std::string r;
    for (const auto& c : v)
        r += (r.empty() ? "" : ", ") + prefixo + c;
    return r;
}

struct ContaPadraoTP {
    int tipo = 2;
    std::string classif;
};

// The standard's accounts by code. A null type is read as 1, so that account is treated as
// synthetic and is not taken for an analytic one (2).
std::map<std::int64_t, ContaPadraoTP> LerPlanoPadraoTP(fw::Conexao& con, int padrao) {
    auto rs =
        ConsultarTP(con, "SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOPADRAO WHERE CODIGOPADRAO = :p",
                    {{"P", Variant(padrao)}});
    std::map<std::int64_t, ContaPadraoTP> r;
    for (const auto& l : rs->Linhas())
        r[l[0].AsInt64()] = {l[1].IsNull() ? 1 : static_cast<int>(l[1].AsInt64()), l[2].AsString()};
    return r;
}

// Before anything is written: the relations must name accounts of the standard and establishments of
// the company.
void ConferirRelacoesTP(fw::Conexao& con, int empresa, const std::map<std::int64_t, ContaPadraoTP>& padrao,
                        const std::vector<LinhaRelacaoTP>& linhas) {
    std::set<int> estabs;
    const auto rs =
        ConsultarTP(con, "SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :e", {{"E", Variant(empresa)}});
    for (const auto& l : rs->Linhas())
        estabs.insert(static_cast<int>(l[0].AsInt64()));
    for (const auto& l : linhas) {
        // An absent new account and the code 0 both pass: neither names an account of the
        // standard.
        if (l.NovaContaCtb && *l.NovaContaCtb != 0 && !padrao.count(*l.NovaContaCtb))
            throw fw::ENError(fmt::format("A nova conta {} da conta {} não existe no plano padrão.",
                                          *l.NovaContaCtb, l.ContaCtb));
        if (l.CodigoEstab && !estabs.count(*l.CodigoEstab))
            throw fw::ENError(
                fmt::format("Filial inválida! Conta {}: filial {}.", l.ContaCtb, *l.CodigoEstab));
    }
}

struct FaixaContasTP {
    // The last code GeralTP tried, so its next candidate is one above.
    std::int64_t proxima = 0;
    std::set<std::int64_t> usadas; // new codes already given
};

// Where created client and supplier accounts go: their classifications, code ranges and the persons'
// registered accounts by name (the person groups' when the company uses them).
struct PessoasTP {
    std::string classifCliente, classifFornec;
    std::int64_t cliMin = 0, cliMax = 0, forMin = 0, forMax = 0;
    // First the client account, then the supplier account; 0 where the person has none.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> porNome;
};

std::string TextoTP(const Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}
std::int64_t CodigoTP(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

// Reads the classifications that mark clients and suppliers, then the code ranges and registered
// accounts, from the person group when the company uses groups and from the company's own persons
// otherwise. `proxima` is the standard's final account, the lower limit of both ranges when no
// group gives others.
PessoasTP LerPessoasTP(fw::Conexao& con, int empresa, std::int64_t proxima,
                       DiagnosticoTrocaPlano* diagnostico) {
    PessoasTP r;
    const ParametrosTP e{{"E", Variant(empresa)}};
    int grupo = 0;
    const auto cfg = ConsultarTP(
        con,
        "SELECT CODIGOGRUPESSOA, CLASSIFCLIENTE, CLASSIFFORNEC FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :e",
        e);
    if (!cfg->IsEmpty()) {
        grupo = static_cast<int>(CodigoTP(cfg->Valor(0, 0)));
        r.classifCliente = fw::Trim(TextoTP(cfg->Valor(0, 1)));
        r.classifFornec = fw::Trim(TextoTP(cfg->Valor(0, 2)));
    }
    const auto usa =
        ConsultarTP(con, "SELECT USAGRUPESSOAPADRAO FROM CFGEMPRESAGEM WHERE CODIGOEMPRESA = :e", e);
    const bool porGrupo = !usa->IsEmpty() && TextoTP(usa->Valor(0, 0)) == "1";
    // Without a group the ranges are open upwards. With a final account of 5000, an old account
    // 6000 lies inside them and 4000 outside, which decides in EscolherCodigoTP whether the person
    // is looked up by name.
    r.cliMin = r.forMin = proxima;
    r.cliMax = r.forMax = std::numeric_limits<std::int64_t>::max();
    std::string sqlPessoas;
    ParametrosTP parPessoas = e;
    if (porGrupo) {
        const ParametrosTP g{{"G", Variant(grupo)}};
        const auto faixas =
            ConsultarTP(con,
                        "SELECT INTCONTACLIINI, INTCONTACLIFIM, INTCONTAFORINI, INTCONTAFORFIM FROM "
                        "GRUPESSOA WHERE CODIGOGRUPESSOA = :g",
                        g);
        if (!faixas->IsEmpty()) {
            r.cliMin = CodigoTP(faixas->Valor(0, 0));
            r.cliMax = CodigoTP(faixas->Valor(0, 1));
            r.forMin = CodigoTP(faixas->Valor(0, 2));
            r.forMax = CodigoTP(faixas->Valor(0, 3));
        }
        sqlPessoas = "SELECT P.NOMEPESSOA, G.CONTACTBCLI, G.CONTACTBFOR FROM PESSOA P JOIN GRUPESSOACONTACTB "
                     "G ON G.CODIGOPESSOA = P.CODIGOPESSOA WHERE G.CODIGOGRUPESSOA = :g ORDER BY 1";
        // The values go with the query: this one names :g, the other :e.
        parPessoas = g;
    } else {
        sqlPessoas = "SELECT P.NOMEPESSOA, G.CONTACTBCLI, G.CONTACTBFOR FROM PESSOA P JOIN PESSOACONTACTB G "
                     "ON G.CODIGOPESSOA = P.CODIGOPESSOA WHERE G.CODIGOEMPRESA = :e ORDER BY 1";
    }
    const auto pessoas = ConsultarTP(con, sqlPessoas, parPessoas);
    if (diagnostico) diagnostico->Gravar("tp_curPessoa.txt", sqlPessoas, parPessoas);
    // emplace does not overwrite, so of several persons with the same name the first row read is
    // kept.
    for (const auto& l : pessoas->Linhas())
        r.porNome.emplace(TextoTP(l[0]), std::make_pair(CodigoTP(l[1]), CodigoTP(l[2])));
    return r;
}

// The next free code above the last one tried. With proxima at 5000 and 5001 and 5002 taken, it
// gives 5003 and leaves proxima there. The code is not marked as used here: EscolherCodigoTP does
// that.
std::int64_t GeralTP(FaixaContasTP& f) {
    std::int64_t c;
    do
        c = ++f.proxima;
    while (f.usadas.count(c));
    return c;
}

// The code of an analytic account created for the old account of row `l`.
std::int64_t EscolherCodigoTP(FaixaContasTP& f, const PessoasTP& p, const LinhaRelacaoTP& l) {
    // Tries three sources in order: the account registered for the person with the old account's
    // description, when the old code is outside the range; the old code itself, when it is above
    // proxima; then the general sequence. A registered code of 0 counts as none.
    const auto ramo = [&](std::int64_t min, std::int64_t max, bool cliente) {
        std::int64_t c = 0;
        if (l.ContaCtb < min || l.ContaCtb > max)
            if (auto it = p.porNome.find(fw::Trim(l.DescrConta)); it != p.porNome.end())
                c = cliente ? it->second.first : it->second.second;
        if (c != 0) return c;
        // The old code is kept when free. In a range of 7000 to 7999, old account 7998 stays 7998;
        // if that is taken 7999 is tried, and after it the search goes back to 7000.
        if (l.ContaCtb > f.proxima) {
            c = l.ContaCtb;
            while (f.usadas.count(c))
                if (++c > max) c = min;
            return c;
        }
        return GeralTP(f);
    };
    std::int64_t c;
    // rfind from position 0 tests for a prefix. An empty classification would be a prefix of every
    // account, hence the test before it. An account that matches both classifications is handled
    // as a client.
    if (!p.classifCliente.empty() && l.ClassifConta.rfind(p.classifCliente, 0) == 0)
        c = ramo(p.cliMin, p.cliMax, true);
    else if (!p.classifFornec.empty() && l.ClassifConta.rfind(p.classifFornec, 0) == 0)
        c = ramo(p.forMin, p.forMax, false);
    else
        c = GeralTP(f);
    // Marked whichever way it was chosen, so that GeralTP and the search from the old code skip it
    // for the next accounts.
    f.usadas.insert(c);
    return c;
}

// The previous-chart links follow their account to its new code (an analytic standard account or a created
// one), numbered after each other per establishment; the links of other accounts go with them.
void MoverPlanoAnteriorTP(fw::Conexao& con, int empresa,
                          const std::vector<std::pair<std::int64_t, std::int64_t>>& mapa) {
    // Each old account may come once in `mapa`, as it is the primary key of the temporary table.
    // The steps must keep their order: the new links are written from the old ones under negated
    // codes, the old ones are deleted, and then the sign is turned back.
    const auto& reg = fw::RegistroEsquema::Instancia();
    if (!reg.Achar("PLANOESPECPLANOANTERIOR")) return;
    ExecutarTP(con,
               "CREATE TEMPORARY TABLE IF NOT EXISTS TMPTROCAPLANOANT (CONTACTB BIGINT NOT NULL PRIMARY KEY, "
               "NOVACONTACTB BIGINT NOT NULL)");
    // The temporary table may still exist from an earlier swap on the same connection, so its rows
    // are cleared before use.
    ExecutarTP(con, "DELETE FROM TMPTROCAPLANOANT");
    auto ins = con.Preparar("INSERT INTO TMPTROCAPLANOANT (CONTACTB, NOVACONTACTB) VALUES (:a, :b)");
    for (const auto& [velha, nova] : mapa) {
        ins->BindTodos({Variant(velha), Variant(nova)});
        ins->Executar();
    }
    std::vector<std::string> outras;
    // The four columns left out are the ones the INSERT below works out or names itself; the
    // others are copied unchanged.
    for (const auto& col : reg.Achar("PLANOESPECPLANOANTERIOR")->colunas)
        if (col.nome != "CODIGOEMPRESA" && col.nome != "CODIGOESTAB" && col.nome != "CONTACTB" &&
            col.nome != "SEQUENCIA")
            outras.push_back(col.nome);
    const ParametrosTP e{{"E", Variant(empresa)}};
    // Through the negated code, so that the new links never meet the old ones of the same account.
    ExecutarTP(
        con,
        fmt::format("INSERT INTO PLANOESPECPLANOANTERIOR (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, SEQUENCIA, "
                    "{0}) SELECT A.CODIGOEMPRESA, A.CODIGOESTAB, -M.NOVACONTACTB, ROW_NUMBER() OVER "
                    "(PARTITION BY A.CODIGOESTAB, M.NOVACONTACTB ORDER BY A.CONTACTB, A.SEQUENCIA), {1} FROM "
                    "PLANOESPECPLANOANTERIOR A JOIN TMPTROCAPLANOANT M ON M.CONTACTB = A.CONTACTB WHERE "
                    "A.CODIGOEMPRESA = :e AND A.CONTACTB > 0",
                    JuntarTP(outras, ""), JuntarTP(outras, "A.")),
        e);
    // Positive codes are the old links, including those of accounts that are not in the map. If
    // accounts 10 (two links) and 11 (one) both went to 20, the establishment now has -20 with
    // sequences 1, 2 and 3, which the next statement makes 20.
    ExecutarTP(con, "DELETE FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = :e AND CONTACTB > 0", e);
    ExecutarTP(
        con,
        "UPDATE PLANOESPECPLANOANTERIOR SET CONTACTB = -CONTACTB WHERE CODIGOEMPRESA = :e AND CONTACTB < 0",
        e);
}

} // namespace

std::string ProximaClassificacaoTP(const std::string& classif, const std::array<std::string, 9>& mascaras) {
    int grupo = classif.empty() || classif[0] < '1' || classif[0] > '9' ? 1 : classif[0] - '0';
    const auto partes = fw::StrToStrArray(mascaras[grupo - 1], ".");
    const auto n = static_cast<std::size_t>(std::count(classif.begin(), classif.end(), '.'));
    if (partes.size() > n + 1 && !partes[n + 1].empty()) {
        const auto largura = partes[n + 1].size();
        return classif + "." + fmt::format("{:0>{}}", 1, largura);
    }
    return classif + ".01";
}

// Ends in one of four ways without an exception: analytic accounts without a relation, returned
// before the transaction opens; inconsistencies, with everything undone; a diagnostic run, also
// undone; or the swap confirmed. The caller tells them apart by the fields of the result.
ResultadoTrocaPlano ExecutarTrocaPlano(fw::Sessao& sessao, int empresa, int padrao,
                                       const std::vector<LinhaRelacaoTP>& linhas, fw::IProgresso* progresso,
                                       DiagnosticoTrocaPlano* diagnostico) {
    auto& con = sessao.GetConexao();
    ResultadoTrocaPlano r;
    auto texto = [&](const std::string& t) {
        if (progresso) progresso->Texto(t);
    };
    texto("Checando configurações...");
    // Only an absent relation stops the swap. A new account of 0 is a given answer, and synthetic
    // accounts may stay without one.
    for (const auto& l : linhas)
        if (l.TipoConta == 2 && !l.NovaContaCtb) r.semRelacionamento.push_back(l.ContaCtb);
    if (!r.semRelacionamento.empty()) return r;
    const auto plano = LerPlanoPadraoTP(con, padrao);
    if (plano.empty()) throw fw::ENError("Código do plano padrão inválido.");
    // Done ahead of the transaction. The loop over the relations further down relies on it: a new
    // code other than 0 is known to be in the standard.
    ConferirRelacoesTP(con, empresa, plano, linhas);

    fw::Transacao tr(con);
    const ParametrosTP ep{{"E", Variant(empresa)}, {"P", Variant(padrao)}};
    // Other sessions wait for the swap to end before they change the company.
    fw::TravarLinhas(con, "CFGEMPRESACTB", "CODIGOEMPRESA = :e", {Variant(empresa)});

    texto("Buscando configurações da empresa...");
    FaixaContasTP faixa;
    std::array<std::string, 9> mascaras;
    {
        auto cfg =
            ConsultarTP(con,
                        "SELECT CONTAFINAL, MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, "
                        "MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, MASCGRUPO9 FROM CFGPLANOPADRAO WHERE "
                        "CODIGOPADRAO = :p",
                        ep);
        if (!cfg->IsEmpty()) {
            // The first code GeralTP tries is one above CONTAFINAL: 5001 for 5000. Without a
            // configuration it starts at 1 and skips the codes the standard has.
            faixa.proxima = cfg->Valor(0, 0).IsNull() ? 0 : cfg->Valor(0, 0).AsInt64();
            // Column 0 is CONTAFINAL, so the mask of group i + 1 is in column i + 1.
            for (int i = 0; i < 9; ++i)
                mascaras[i] = cfg->Valor(0, i + 1).IsNull() ? "" : cfg->Valor(0, i + 1).AsString();
        }
    }
    // Created accounts must not take a code the standard already has.
    for (const auto& [codigo, _] : plano)
        faixa.usadas.insert(codigo);

    const auto colunas = ColunasContaTP();
    // Uses `diagnostico` without testing it, so it may be called only where the pointer is known
    // not to be null.
    const auto gravarPlanoEspec = [&](const char* nome) {
        diagnostico->Gravar(nome,
                            fmt::format("SELECT CODIGOEMPRESA, {} FROM PLANOESPEC WHERE CODIGOEMPRESA = :e "
                                        "ORDER BY CONTACTB",
                                        JuntarTP(colunas, "")),
                            ep);
    };
    if (diagnostico) {
        diagnostico->Gravar("tp_curPlanoPadrao.txt",
                            fmt::format("SELECT CODIGOPADRAO, {} FROM PLANOPADRAO WHERE CODIGOPADRAO = :p "
                                        "ORDER BY CONTACTB",
                                        JuntarTP(colunas, "")),
                            ep);
        gravarPlanoEspec("tp_curPlanoEspec.txt");
        diagnostico->Gravar(
            "tp_curPlanoEspecPlanoAnterior.txt",
            "SELECT * FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = :e ORDER BY CONTACTB, "
            "CODIGOESTAB, SEQUENCIA",
            ep);
    }
    const auto pessoas = LerPessoasTP(con, empresa, faixa.proxima, diagnostico);
    // Read before the UPDATE below, which overwrites the accounts whose code the standard also
    // has. Afterwards the company's own classification and description of such an account could no
    // longer be read, and EscolherCodigoTP needs both to recognise clients and suppliers.
    std::map<std::int64_t, std::pair<std::string, std::string>> antigas;
    {
        const auto rs = ConsultarTP(
            con, "SELECT CONTACTB, CLASSIFCONTA, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :e", ep);
        for (const auto& l : rs->Linhas())
            antigas[l[0].AsInt64()] = {TextoTP(l[1]), TextoTP(l[2])};
    }

    texto("Inserindo novas contas no plano específico...");
    // Adds just the codes the company does not have yet; those in both charts are left to the
    // UPDATE that follows. The cast gives a type to the parameter, which stands alone in the
    // select list.
    ExecutarTP(
        con,
        fmt::format("INSERT INTO PLANOESPEC (CODIGOEMPRESA, {0}) SELECT CAST(:e AS INTEGER), {1} FROM "
                    "PLANOPADRAO P WHERE P.CODIGOPADRAO = :p AND NOT EXISTS (SELECT 1 FROM PLANOESPEC E "
                    "WHERE E.CODIGOEMPRESA = :e AND E.CONTACTB = P.CONTACTB)",
                    JuntarTP(colunas, ""), JuntarTP(colunas, "P.")),
        ep);
    texto("Alterando contas específicas anteriores...");
    {
        std::string sets;
        // CONTACTB is what the rows are matched on, so it is not set.
        for (const auto& c : colunas)
            if (c != "CONTACTB") sets += fmt::format("{}{} = P.{}", sets.empty() ? "" : ", ", c, c);
        ExecutarTP(con,
                   fmt::format("UPDATE PLANOESPEC SET {} FROM PLANOPADRAO P WHERE P.CODIGOPADRAO = :p AND "
                               "PLANOESPEC.CODIGOEMPRESA = :e AND PLANOESPEC.CONTACTB = P.CONTACTB",
                               sets),
                   ep);
    }

    texto("Gerando lista de novos códigos...");
    std::set<std::int64_t> criadas;
    for (const auto& l : linhas) {
        // An account without records has nothing to convert and needs no pair.
        if (!l.TemRegistro || !l.NovaContaCtb) continue;
        const auto nova = *l.NovaContaCtb;
        const auto it = plano.find(nova);
        // The pair is used as it stands when the new account is 0 or analytic, or the old one is
        // synthetic. Old analytic account 350 related to analytic 41 gives the pair 350 and 41;
        // related to synthetic 40, it goes on to get a created account, say 5001, and the pair 350
        // and 5001. The end test must come before `it` is read.
        if (nova == 0 || it == plano.end() || it->second.tipo == 2 || l.TipoConta == 1) {
            r.pares.push_back({l.ContaCtb, nova, l.CodigoEstab});
            continue;
        }
        // An analytic account under a synthetic standard account: the company's own, below it.
        // The old account as the company chart holds it (not as the grid shows it).
        LinhaRelacaoTP velha = l;
        if (auto v = antigas.find(l.ContaCtb); v != antigas.end()) {
            velha.ClassifConta = v->second.first;
            velha.DescrConta = v->second.second;
        }
        const auto codigo = EscolherCodigoTP(faixa, pessoas, velha);
        const auto classif = ProximaClassificacaoTP(it->second.classif, mascaras);
        auto par = Juntar(
            ep, {{"VELHA", Variant(l.ContaCtb)}, {"NOVA", Variant(codigo)}, {"CLASSIF", Variant(classif)}});
        // The used codes hold the standard's and those given in this run, not the company's own,
        // so the chosen code may already be a row of its chart, where an INSERT would repeat the
        // account.
        const bool existe =
            !ConsultarTP(con, "SELECT 1 FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB = :nova", par)
                 ->IsEmpty();
        if (existe) {
            // The code is taken by an account of the company: it is rewritten with the old account's data.
            std::string sets;
            for (const auto& col : colunas)
                if (col != "CONTACTB")
                    sets += fmt::format("{}{} = {}", sets.empty() ? "" : ", ", col,
                                        col == "CLASSIFCONTA" ? std::string("CAST(:classif AS VARCHAR(30))")
                                                              : "V." + col);
            ExecutarTP(con,
                       fmt::format(
                           "UPDATE PLANOESPEC SET {} FROM PLANOESPEC V WHERE PLANOESPEC.CODIGOEMPRESA = :e "
                           "AND PLANOESPEC.CONTACTB = :nova AND V.CODIGOEMPRESA = :e AND V.CONTACTB = :velha",
                           sets),
                       par);
        } else {
            // One value for each entry of `colunas`, in the same order: the new code and
            // classification are bound, and the rest is copied from the old account. That row is
            // still there because accounts are deleted only at the end.
            std::string valores;
            for (const auto& col : colunas)
                valores += (valores.empty() ? "" : ", ") +
                           (col == "CONTACTB"       ? std::string("CAST(:nova AS BIGINT)")
                            : col == "CLASSIFCONTA" ? std::string("CAST(:classif AS VARCHAR(30))")
                                                    : "V." + col);
            ExecutarTP(
                con,
                fmt::format("INSERT INTO PLANOESPEC (CODIGOEMPRESA, {}) SELECT V.CODIGOEMPRESA, {} FROM "
                            "PLANOESPEC V WHERE V.CODIGOEMPRESA = :e AND V.CONTACTB = :velha",
                            JuntarTP(colunas, ""), valores),
                par);
        }
        // Kept so that the deletion below spares the created accounts, which the standard does not
        // have.
        criadas.insert(codigo);
        r.criadas.emplace_back(l.ContaCtb, codigo);
        r.pares.push_back({l.ContaCtb, codigo, l.CodigoEstab});
    }

    {
        // The created accounts come first, then the relations to an analytic standard account. A
        // relation that led to a created account names a synthetic one, so the same row is not
        // added twice. Rows without records count here too, since their links also have to follow.
        std::vector<std::pair<std::int64_t, std::int64_t>> anteriores(r.criadas);
        for (const auto& l : linhas)
            if (l.NovaContaCtb && plano.count(*l.NovaContaCtb) && plano.at(*l.NovaContaCtb).tipo == 2)
                anteriores.emplace_back(l.ContaCtb, *l.NovaContaCtb);
        MoverPlanoAnteriorTP(con, empresa, anteriores);
    }

    ConversaoTrocaPlano conversao(sessao, empresa, OperacaoLctoCtb::TrocaPlano, progresso);
    conversao.SetDiagnostico(diagnostico);
    // The created accounts must be in the chart by now, as the pairs already name their codes.
    conversao.Executar(r.pares);
    r.linhasSeparadas = conversao.LinhasSeparadas();
    for (const auto& [_, linha] : conversao.Inconsistencias())
        r.inconsistencias.push_back(linha);
    // The rollback also takes away the accounts added above, while the lists in the result stay
    // filled for the caller to show.
    if (!r.inconsistencias.empty()) {
        tr.Desfazer();
        return r;
    }

    texto("Excluindo contas do plano específico anterior...");
    ExecutarTP(
        con,
        "CREATE TEMPORARY TABLE IF NOT EXISTS TMPTROCAPLANOEXCLUIR (CONTACTB BIGINT NOT NULL PRIMARY KEY)");
    ExecutarTP(con, "DELETE FROM TMPTROCAPLANOEXCLUIR");
    {
        auto ins = con.Preparar("INSERT INTO TMPTROCAPLANOEXCLUIR (CONTACTB) VALUES (:c)");
        const auto contas = ConsultarTP(con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e", ep);
        // What remains is in neither the standard nor the created accounts. With 120 in both
        // charts, 350 only in the old one and 5001 created, just 350 is listed for deletion.
        for (const auto& l : contas->Linhas()) {
            const auto c = l[0].AsInt64();
            if (plano.count(c) || criadas.count(c)) continue;
            ins->BindTodos({Variant(c)});
            ins->Executar();
        }
    }
    // Comes before the check below, which goes through the stored balance tables as well.
    GarantirSaldosCtb(con, empresa);
    // An account still used anywhere is not deleted: the swap fails naming it.
    std::string restantes;
    // Goes through the whole list, not from kPrimeiroDescritorConversao, so a balance left under
    // an old account also stops the deletion.
    for (const auto& d : DescritoresTrocaPlano()) {
        if (!DescritorPresente(d)) continue;
        const auto f = FiltroDoDescritor(con, d, empresa);
        for (const auto& campo : d.Campos) {
            auto rs =
                ConsultarTP(con,
                            fmt::format("SELECT DISTINCT {0} FROM {1} WHERE {2} AND {0} IN (SELECT CONTACTB "
                                        "FROM TMPTROCAPLANOEXCLUIR) ORDER BY 1",
                                        campo, TabelaDescritor(d), f.condicao),
                            f.valores);
            // An account is named once for each table and column that still holds it, with the
            // table in brackets, so the same code can appear several times.
            for (const auto& l : rs->Linhas())
                restantes += fmt::format("{}{} ({})", restantes.empty() ? "" : ", ", l[0].AsInt64(),
                                         TabelaDescritor(d));
        }
    }
    // Written before the exception and before the DELETE: the dump exists even when the check
    // fails, and the rows are still there to be read.
    if (diagnostico)
        diagnostico->Gravar(
            "tp_PLANOESPEC_aexcluir.txt",
            "SELECT * FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB IN (SELECT CONTACTB "
            "FROM TMPTROCAPLANOEXCLUIR) ORDER BY CONTACTB",
            ep);
    if (!restantes.empty())
        throw fw::ENError("Deletando contas desnecessárias.\r\nContas ainda usadas e sem relacionamento: " +
                          restantes);
    ExecutarTP(con,
               "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB IN (SELECT CONTACTB FROM "
               "TMPTROCAPLANOEXCLUIR)",
               ep);
    // The company is tied to the new standard in the same transaction as its accounts, so the two
    // change together or not at all.
    ExecutarTP(con, "UPDATE CFGEMPRESACTB SET CODIGOPADRAO = :p WHERE CODIGOEMPRESA = :e", ep);
    if (diagnostico) {
        // A diagnostic run shows what the swap would do and leaves the books as they were.
        gravarPlanoEspec("tp_curPlanoEspecdepois.txt");
        tr.Desfazer();
        r.diagnostico = true;
        return r;
    }
    // The one place where the swap becomes permanent; it also ends the wait of sessions held by
    // the lock on CFGEMPRESACTB.
    tr.Confirmar();
    return r;
}

} // namespace vorn
