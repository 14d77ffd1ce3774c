/*
 * Opens and keeps one connection to the Lumo database of a company and establishment. Conn does
 * the work on first use: UrlConfigurada picks the address from the configuration, the password and
 * time limits are added, the connection is opened, and ConferirEsquema compares the database with
 * the tables in EsquemaLumo. Only a connection that passed all of this stays in con_ and is
 * returned by later calls, until Limpar drops it together with the company it was for.
 */
#include "core/integrations/TnGerenteLumo.h"

#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Dialeto.h"
#include "framework/session/TnConfig.h"
#include "framework/siblings/DefinicaoColunas.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

constexpr const char* kSecaoGerenteLumo = "Lumo";
// In seconds; used when TempoLimiteSegundos is not configured. Conn applies the one limit to
// connecting, to waiting for locks and to running a statement.
constexpr int kTempoLimitePadraoGerenteLumo = 30;

// "Not deleted" of the product's rows: a small integer 0 (the product's 'False').
fw::ColunaDef ExcluidoGerenteLumo() {
    auto c = ColunaTabela("X_REGISTRO_EXCLUIDO", TipoColuna::Smallint);
    c.padrao = "0";
    return c;
}

// Percent-encodes byte by byte, so a password with URL delimiters cannot break the address: "a@b"
// becomes "a%40b", and a two-byte UTF-8 letter becomes two escapes. The unsigned char matters,
// because std::isalnum is undefined for negative values.
std::string CodificarUrlGerenteLumo(std::string_view texto) {
    std::string r;
    for (const unsigned char c : texto) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            r += static_cast<char>(c);
        else
            r += fmt::format("%{:02X}", c);
    }
    return r;
}

// A parameter already written in the configured address wins over the one offered here. The first
// one added to a plain address gets "?", the next "&", as in "?password=x&connect_timeout=30". The
// value is inserted as it comes, so the caller encodes it.
std::string AcrescentarParametroUrlGerenteLumo(const std::string& url, std::string_view nome,
                                               std::string_view valor) {
    if (url.find(std::string(nome) + "=") != std::string::npos) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + std::string(nome) + "=" +
           std::string(valor);
}

} // namespace

void TnGerenteLumo::Limpar() {
    con_.reset();
    empresa_ = 0;
    estab_ = 0;
    inscricao_.clear();
}

std::string TnGerenteLumo::Descricao() const {
    return fmt::format("empresa {}, filial {}", empresa_, estab_);
}

// The address of the exact company and establishment goes before the general one. For company 5
// and establishment 2 it reads Banco_5_2 and sets chaveUsada to "_5_2"; when that is blank it
// reads Banco and clears chaveUsada. Conn uses the suffix to find the password belonging to the
// same entry. The result is empty when neither is set.
std::string TnGerenteLumo::UrlConfigurada(std::string& chaveUsada) const {
    const fw::TnConfig config;
    const auto propria = fmt::format("Banco_{}_{}", empresa_, estab_);
    auto url = fw::Trim(config.LerString(kSecaoGerenteLumo, propria));
    chaveUsada = fmt::format("_{}_{}", empresa_, estab_);
    if (url.empty()) {
        url = fw::Trim(config.LerString(kSecaoGerenteLumo, "Banco"));
        chaveUsada.clear();
    }
    return url;
}

// Looks at the configuration only; a true answer does not mean the database can be reached.
bool TnGerenteLumo::Configurado() const {
    std::string chave;
    return !UrlConfigurada(chave).empty();
}

// The reference points into con_, so it must not be used after Limpar.
fw::Conexao& TnGerenteLumo::Conn() {
    if (con_) return *con_;
    std::string chave;
    auto url = UrlConfigurada(chave);
    if (url.empty())
        throw fw::ENError(fmt::format("Banco de dados do Lumo não configurado para a {} (arquivo vorn.ini, "
                                      "seção Lumo, chave Banco_{}_{} ou Banco).",
                                      Descricao(), empresa_, estab_));
    const fw::TnConfig config;
    // Zero or a negative number is raised to 1, since PostgreSQL takes 0 in both connect_timeout
    // and statement_timeout as no limit at all.
    const int limite = std::max(
        1, config.LerInteiro(kSecaoGerenteLumo, "TempoLimiteSegundos", kTempoLimitePadraoGerenteLumo));
    // Searching backwards from position 0 tests the prefix only. Any address that does not start
    // with "sqlite:" gets the password and timeout parameters.
    const bool postgres = url.rfind("sqlite:", 0) != 0;
    if (postgres) {
        auto senha = config.LerSegredo(kSecaoGerenteLumo, "Senha" + chave);
        // A specific address without a password of its own falls back to the general one. With an
        // empty chave the first read was already the general entry, so it is not repeated.
        if (senha.empty() && !chave.empty()) senha = config.LerSegredo(kSecaoGerenteLumo, "Senha");
        if (!senha.empty())
            url = AcrescentarParametroUrlGerenteLumo(url, "password", CodificarUrlGerenteLumo(senha));
        url = AcrescentarParametroUrlGerenteLumo(url, "connect_timeout", std::to_string(limite));
    }
    try {
        auto con = fw::Conexao::Abrir(url);
        // The limit is in seconds and these settings take milliseconds: 30 becomes 30000.
        con->DefinirEsperaBloqueio(limite * 1000);
        if (con->GetDialeto() == fw::Dialeto::PostgreSQL)
            con->ExecuteDirect(fmt::format("SET statement_timeout = {}", limite * 1000));
        // Assigned after the session settings succeed, so a failure above leaves con_ empty and
        // the next call tries again.
        con_ = std::move(con);
    } catch (const fw::ENError& e) {
        // The address may carry the password added above, so it passes through UrlSemSenha before
        // it is logged. The driver's text goes to the log, while the user gets a general message.
        fw::Log::Erro("Lumo ({}): {} - {}", Descricao(), fw::UrlSemSenha(url), e.what());
        throw fw::ENError(
            fmt::format("Não foi possível conectar ao banco de dados do Lumo da {}. Verifique o endereço "
                        "configurado e se o banco está disponível.",
                        Descricao()));
    }
    // Kept apart from the block above so that the message naming the absent table or column
    // reaches the caller unchanged. Without the reset, the next call would return the rejected
    // connection from its first line.
    try {
        ConferirEsquema(*con_);
    } catch (...) {
        con_.reset();
        throw;
    }
    return *con_;
}

// Stops at the first table or column that is absent; an empty column list counts as an absent
// table. Only names are compared, in upper case, so extra columns, types, keys and indexes play no
// part.
void TnGerenteLumo::ConferirEsquema(fw::Conexao& con) const {
    for (const auto& tabela : EsquemaLumo()) {
        const auto colunas = fw::ColunasNoBanco(con, tabela.nome);
        if (colunas.empty())
            throw fw::ENError(fmt::format("O banco de dados do Lumo da {} não possui a tabela {}.",
                                          Descricao(), tabela.nome));
        for (const auto& coluna : tabela.colunas)
            if (std::find(colunas.begin(), colunas.end(), fw::MaiusculaASCII(coluna.nome)) == colunas.end())
                throw fw::ENError(fmt::format("O banco de dados do Lumo da {} não possui o campo {}.{}.",
                                              Descricao(), tabela.nome, coluna.nome));
    }
}

// Each table and column listed here is required by ConferirEsquema: adding one makes Conn refuse
// databases that lack it.
std::vector<fw::TabelaDef> TnGerenteLumo::EsquemaLumo() {
    // Appends the same four user and date columns to a table's own list, for the tables below that
    // share them.
    const auto usuarios = [](std::vector<fw::ColunaDef> colunas) {
        for (auto c : {ColunaTabela("CD_USUARIO", TipoColuna::Integer),
                       ColunaTabela("CD_USUARIOAT", TipoColuna::Integer),
                       ColunaTabela("DT_CADASTRO", TipoColuna::DateTime),
                       ColunaTabela("DT_ATUALIZACAO", TipoColuna::DateTime)})
            colunas.push_back(std::move(c));
        return colunas;
    };
    return {
        {.nome = "TBL_FINANCEIRO_TRANSACAO_HISTORICOS",
         .colunas = usuarios({Obrigatoria("CD_HISTORICO", TipoColuna::Integer), Texto("DS_HISTORICO", 100),
                              ExcluidoGerenteLumo()}),
         .chavePrimaria = {"CD_HISTORICO"}},
        {.nome = "TBL_FINANCEIRO_TRANSACAO_CONFIGURACOES_MASCARAS",
         .colunas = usuarios({Obrigatoria("NR_GRUPO", TipoColuna::Integer),
                              Obrigatoria("NR_CLASSIFICACAO", TipoColuna::Integer),
                              ColunaTabela("NR_NATUREZA", TipoColuna::Integer),
                              ColunaTabela("NR_TIPO", TipoColuna::Integer), Texto("DS_MASCARA", 30)}),
         .chavePrimaria = {"NR_GRUPO", "NR_CLASSIFICACAO"}},
        {.nome = "TBL_FINANCEIRO_TRANSACAO_PLANO_CONTA",
         .colunas = usuarios(
             {Obrigatoria("CD_CONTA", TipoColuna::Bigint), Texto("DS_CONTA", 50),
              Texto("DS_CLASSIFICACAO", 30), ColunaTabela("CD_TIPO_CONTA", TipoColuna::Integer),
              ColunaTabela("CD_NATUREZA_SALDO", TipoColuna::Integer),
              ColunaTabela("CD_MODALIDADE_CONTA", TipoColuna::Integer),
              ColunaTabela("CD_CONTA_CTB_CONTABILIDADE", TipoColuna::Bigint), ExcluidoGerenteLumo()}),
         .chavePrimaria = {"CD_CONTA"}},
        {.nome = "TBL_EMPRESAS",
         .colunas = {Obrigatoria("CD_EMPRESA", TipoColuna::Integer),
                     ColunaTabela("CD_EMPRESA_INTEGRACAO_CONTABIL", TipoColuna::Integer),
                     ColunaTabela("CD_FILIAL_INTEGRACAO_CONTABIL", TipoColuna::Integer)},
         .chavePrimaria = {"CD_EMPRESA"}},
        {.nome = "TBL_FINANCEIRO_TRANSACAO_CAIXA",
         .colunas = {Obrigatoria("CD_CAIXA", TipoColuna::Bigint),
                     Obrigatoria("CD_EMPRESA", TipoColuna::Integer),
                     Obrigatoria("DT_CAIXA", TipoColuna::Date),
                     Obrigatoria("NR_TIPO_MOVIMENTO", TipoColuna::Smallint),
                     ColunaTabela("CD_CONTA_CTB", TipoColuna::Bigint),
                     ColunaTabela("CD_HISTORICO", TipoColuna::Integer), Texto("DS_HISTORICO", 250),
                     ColunaTabela("VL_LANCAMENTO", TipoColuna::Decimal, 18, 2),
                     ColunaTabela("CD_TRANSACAO", TipoColuna::Integer), Texto("NR_CPFCNPJ", 14),
                     ColunaTabela("CD_LANCAMENTO_CR", TipoColuna::Bigint),
                     ColunaTabela("CD_LANCAMENTO_CP", TipoColuna::Bigint), ExcluidoGerenteLumo()},
         .chavePrimaria = {"CD_CAIXA"},
         .indices = {{.nome = "IX_TBL_FIN_CAIXA_DATA", .colunas = {"DT_CAIXA"}}}},
        {.nome = "PESSOA",
         .colunas = {Texto("NOMEPESSOA", 100),
                     ColunaTabela("TIPOINSCR", TipoColuna::Smallint),
                     Obrigatoria("INSCRFEDERAL", TipoColuna::Texto, 14),
                     Texto("SUFRAMA", 20),
                     ColunaTabela("SEQUENCIA", TipoColuna::Integer),
                     Texto("LOGRADPESSOA", 20),
                     Texto("ENDERECOPESSOA", 60),
                     Texto("NUMENDERPESSOA", 10),
                     Texto("COMPLENDERPESSOA", 40),
                     Texto("BAIRROENDERPESSOA", 40),
                     Texto("SIGLAESTADO", 2),
                     ColunaTabela("IBGE", TipoColuna::Integer),
                     Texto("CEPENDERPESSOA", 10),
                     Texto("DDDFONE", 4),
                     Texto("NUMEROFONE", 15),
                     Texto("PRODUTRURAL", 1),
                     Texto("INSCRPROD", 20),
                     Texto("INSCRESTAD", 20),
                     Texto("INSCRMUNIC", 20),
                     Texto("CODIGOATIVFEDERAL", 20),
                     Texto("EMAIL", 100),
                     Texto("PAGINAINTERNET", 100),
                     Texto("FORMADUPLICATAPARCELA", 4)},
         .chavePrimaria = {"INSCRFEDERAL"}},
        {.nome = "TBL_ENDERECO_CIDADES",
         .colunas = {Obrigatoria("CD_RAIS", TipoColuna::Integer), Texto("DS_CIDADE", 60), Texto("DS_UF", 2),
                     Texto("NR_CEP", 10)},
         .chavePrimaria = {"CD_RAIS"}},
    };
}

} // namespace vorn
