/*
 * Resolves typed text to an account by three independent routes. A nickname is looked up directly
 * in the chart, with the classification as second choice. A federal registration number or a name
 * first leads to persons, and ContaDaPessoa then turns a person into an account that the chart
 * really has. An empty result means that the route found nothing, so a caller can try another.
 */
#include "framework/accounting/ProcuraConta.h"

#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnDMContaCtbPessoa.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/siblings/TnUtilPessoa.h"

#include <algorithm>

namespace fw {
namespace {

// The column name becomes part of the SQL text, so it must be a fixed name from the code, as both
// calls in ProcurarApelido pass; only the value is bound.
std::optional<std::int64_t> PrimeiraConta(Conexao& con, int empresa, std::string_view coluna,
                                          const std::string& valor) {
    const auto rs =
        ExecutarSQLRO(con,
                      "select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa and " +
                          std::string(coluna) + " = :pValor order by TIPOCONTA desc, CONTACTB",
                      {Variant(empresa), Variant(valor)});
    if (rs->IsEmpty()) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

bool EhClassificacao(std::string_view texto) {
    // The dot is required, so "123" does not count as a classification while "1.1" does.
    return texto.find('.') != std::string_view::npos &&
           std::all_of(texto.begin(), texto.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

std::string ClassificacaoComMascara(const std::optional<std::array<std::string, 9>>& mascGrupos,
                                    const std::string& texto) {
    if (!mascGrupos) return texto;
    try {
        // An invalid classification raises an exception, which is turned into a search for the
        // text as typed.
        return FormatarClassificacao(MascaraDoGrupo(*mascGrupos, texto), texto);
    } catch (const EClassificacaoInvalida&) {
        return texto;
    }
}

bool ExisteNoPlano(Conexao& con, int empresa, std::int64_t conta) {
    // Zero stands for no account and is answered without a query.
    return conta != 0 &&
           TnDMSQLDataSet(con).PegarTemRegistro("PLANOESPEC", "CONTACTB",
                                                "CODIGOEMPRESA = :pCodigoEmpresa and CONTACTB = :pConta",
                                                {Variant(empresa), Variant(conta)});
}

// The person's client account, else its supplier account, when the company chart has it.
std::optional<std::int64_t> ContaDaPessoa(Conexao& con, int empresa, std::int64_t pessoa) {
    for (const char* letra : {"C", "F"}) {
        const auto conta = PegarReservaContaPessoa(con, empresa, static_cast<int>(pessoa), letra);
        // A reserved client account that is missing from the chart does not end the search; the
        // supplier account is tried next.
        if (ExisteNoPlano(con, empresa, conta)) return conta;
    }
    return std::nullopt;
}

// Only digits and the punctuation of a formatted CNPJ/CPF.
bool PareceInscricao(std::string_view texto) {
    // The empty test is needed because all_of is true for an empty text.
    return !texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '/' || c == ' ';
    });
}

// A LIKE pattern that finds the text anywhere, its own wildcards taken literally (escape character '!').
std::string PadraoContem(std::string_view texto) {
    std::string padrao = "%";
    for (char c : texto) {
        // The escape character is escaped as well: "5%_A!" becomes "%5!%!_A!!%".
        if (c == '%' || c == '_' || c == '!') padrao += '!';
        padrao += c;
    }
    return padrao + "%";
}

std::string NomeComparavel(std::string_view nome) {
    return MaiusculaBR(LimparAcentuacao(Trim(nome)));
}

} // namespace

std::optional<std::int64_t> ProcurarApelido(Conexao& con, int empresa,
                                            const std::optional<std::array<std::string, 9>>& mascGrupos,
                                            std::string_view apelido) {
    const auto texto = Trim(apelido);
    if (texto.empty()) return std::nullopt;
    // The nickname wins, so an account nicknamed "1.1" is found before the one classified 1.1.
    if (auto conta = PrimeiraConta(con, empresa, "APELIDOCONTA", MaiusculaBR(texto))) return conta;
    if (!EhClassificacao(texto)) return std::nullopt;
    return PrimeiraConta(con, empresa, "CLASSIFCONTA", ClassificacaoComMascara(mascGrupos, texto));
}

std::optional<std::int64_t> VerificarContaCtbInscrFederal(Conexao& con, int empresa, std::string_view texto) {
    const auto t = Trim(texto);
    // The character test comes first so that a name containing a number is not cleaned down to its
    // digits and taken for a registration.
    if (!PareceInscricao(t) || !ValidarInscrFederal(LimparStrToInscricaoFederal(t))) return std::nullopt;
    const auto pessoa = TnUtilPessoa(con).EncontrarPessoaPorInscrFed(t);
    if (!pessoa) return std::nullopt;
    return ContaDaPessoa(con, empresa, *pessoa);
}

std::optional<std::int64_t> VerificarContaCtbRazaoSocial(Conexao& con, int empresa, std::string_view nome) {
    const auto procurado = NomeComparavel(nome);
    // An empty name would give the pattern "%%", which matches every filled name.
    if (procurado.empty()) return std::nullopt;
    const auto rs = ExecutarSQLRO(con,
                                  "select CODIGOPESSOA, NOMEPESSOA from PESSOA "
                                  "where UPPER({SEMACENTO(NOMEPESSOA)}) like :pNome escape '!' "
                                  "order by NOMEPESSOA, CODIGOPESSOA",
                                  {Variant(PadraoContem(procurado))});
    struct Candidata {
        std::int64_t pessoa;
        bool nomeInteiro;
    };
    std::vector<Candidata> candidatas;
    for (const auto& linha : rs->Linhas())
        candidatas.push_back({linha[0].AsInt64(), NomeComparavel(linha[1].AsString()) == procurado});
    // Stable, so each part keeps the query's name order: for "SOL", the rows "CASA SOL", "SOL",
    // "SOL NORTE" become "SOL", "CASA SOL", "SOL NORTE".
    std::stable_partition(candidatas.begin(), candidatas.end(),
                          [](const Candidata& c) { return c.nomeInteiro; });
    for (const auto& c : candidatas)
        if (auto conta = ContaDaPessoa(con, empresa, c.pessoa)) return conta;
    return std::nullopt;
}

} // namespace fw
