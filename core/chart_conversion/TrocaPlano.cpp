#include "core/chart_conversion/TrocaPlano.h"

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/TravaLinhas.h"

#include <fmt/format.h>

#include <algorithm>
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
    const auto& reg = fw::RegistroEsquema::Instancia();
    std::vector<std::string> r;
    for (const char* c : kColunasContaTP)
        if (reg.ExisteColuna("PLANOESPEC", c) && reg.ExisteColuna("PLANOPADRAO", c)) r.emplace_back(c);
    return r;
}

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
        if (l.NovaContaCtb && *l.NovaContaCtb != 0 && !padrao.count(*l.NovaContaCtb))
            throw fw::ENError(fmt::format("A nova conta {} da conta {} não existe no plano padrão.",
                                          *l.NovaContaCtb, l.ContaCtb));
        if (l.CodigoEstab && !estabs.count(*l.CodigoEstab))
            throw fw::ENError(
                fmt::format("Filial inválida! Conta {}: filial {}.", l.ContaCtb, *l.CodigoEstab));
    }
}

struct FaixaContasTP {
    std::int64_t proxima = 0;
    std::set<std::int64_t> usadas; // new codes already given
};

std::int64_t EscolherCodigoTP(FaixaContasTP& f, std::int64_t velha) {
    std::int64_t c;
    if (velha > f.proxima) {
        c = velha;
        while (f.usadas.count(c))
            ++c;
    } else {
        do
            c = ++f.proxima;
        while (f.usadas.count(c));
    }
    f.usadas.insert(c);
    return c;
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

ResultadoTrocaPlano ExecutarTrocaPlano(fw::Conexao& con, int empresa, int padrao,
                                       const std::vector<LinhaRelacaoTP>& linhas, fw::IProgresso* progresso) {
    ResultadoTrocaPlano r;
    auto texto = [&](const std::string& t) {
        if (progresso) progresso->Texto(t);
    };
    texto("Checando configurações...");
    for (const auto& l : linhas)
        if (l.TipoConta == 2 && !l.NovaContaCtb) r.semRelacionamento.push_back(l.ContaCtb);
    if (!r.semRelacionamento.empty()) return r;
    const auto plano = LerPlanoPadraoTP(con, padrao);
    if (plano.empty()) throw fw::ENError("Código do plano padrão inválido.");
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
            faixa.proxima = cfg->Valor(0, 0).IsNull() ? 0 : cfg->Valor(0, 0).AsInt64();
            for (int i = 0; i < 9; ++i)
                mascaras[i] = cfg->Valor(0, i + 1).IsNull() ? "" : cfg->Valor(0, i + 1).AsString();
        }
    }
    // Created accounts must not take a code the standard already has.
    for (const auto& [codigo, _] : plano)
        faixa.usadas.insert(codigo);

    texto("Inserindo novas contas no plano específico...");
    const auto colunas = ColunasContaTP();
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
        if (!l.TemRegistro || !l.NovaContaCtb) continue;
        const auto nova = *l.NovaContaCtb;
        const auto it = plano.find(nova);
        if (nova == 0 || it == plano.end() || it->second.tipo == 2 || l.TipoConta == 1) {
            r.pares.push_back({l.ContaCtb, nova, l.CodigoEstab});
            continue;
        }
        // An analytic account under a synthetic standard account: the company's own, below it.
        const auto codigo = EscolherCodigoTP(faixa, l.ContaCtb);
        const auto classif = ProximaClassificacaoTP(it->second.classif, mascaras);
        auto par = Juntar(
            ep, {{"VELHA", Variant(l.ContaCtb)}, {"NOVA", Variant(codigo)}, {"CLASSIF", Variant(classif)}});
        if (codigo == l.ContaCtb) {
            ExecutarTP(con,
                       "UPDATE PLANOESPEC SET CLASSIFCONTA = :classif WHERE CODIGOEMPRESA = :e AND CONTACTB "
                       "= :velha",
                       par);
        } else {
            std::string valores;
            for (const auto& c : colunas)
                valores += (valores.empty() ? "" : ", ") +
                           (c == "CONTACTB"       ? std::string("CAST(:nova AS BIGINT)")
                            : c == "CLASSIFCONTA" ? std::string("CAST(:classif AS VARCHAR(30))")
                                                  : "V." + c);
            ExecutarTP(
                con,
                fmt::format("INSERT INTO PLANOESPEC (CODIGOEMPRESA, {}) SELECT V.CODIGOEMPRESA, {} FROM "
                            "PLANOESPEC V WHERE V.CODIGOEMPRESA = :e AND V.CONTACTB = :velha",
                            JuntarTP(colunas, ""), valores),
                par);
        }
        criadas.insert(codigo);
        r.criadas.emplace_back(l.ContaCtb, codigo);
        r.pares.push_back({l.ContaCtb, codigo, l.CodigoEstab});
    }

    ConversaoTrocaPlano conversao(con, empresa, progresso);
    conversao.Executar(r.pares);
    r.linhasSeparadas = conversao.LinhasSeparadas();
    for (const auto& [_, linha] : conversao.Inconsistencias())
        r.inconsistencias.push_back(linha);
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
        for (const auto& l : contas->Linhas()) {
            const auto c = l[0].AsInt64();
            if (plano.count(c) || criadas.count(c)) continue;
            ins->BindTodos({Variant(c)});
            ins->Executar();
        }
    }
    GarantirSaldosCtb(con, empresa);
    // An account still used anywhere is not deleted: the swap fails naming it.
    std::string restantes;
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
            for (const auto& l : rs->Linhas())
                restantes += fmt::format("{}{} ({})", restantes.empty() ? "" : ", ", l[0].AsInt64(),
                                         TabelaDescritor(d));
        }
    }
    if (!restantes.empty())
        throw fw::ENError("Deletando contas desnecessárias.\r\nContas ainda usadas e sem relacionamento: " +
                          restantes);
    ExecutarTP(con,
               "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB IN (SELECT CONTACTB FROM "
               "TMPTROCAPLANOEXCLUIR)",
               ep);
    ExecutarTP(con, "UPDATE CFGEMPRESACTB SET CODIGOPADRAO = :p WHERE CODIGOEMPRESA = :e", ep);
    tr.Confirmar();
    return r;
}

} // namespace vorn
