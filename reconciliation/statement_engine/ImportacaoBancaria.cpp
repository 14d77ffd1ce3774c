#include "reconciliation/statement_engine/ImportacaoBancaria.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/GanchosImportacaoExtrato.h"
#include "reconciliation/statement_engine/LeitorCnab.h"
#include "reconciliation/statement_engine/LeitorOfx.h"
#include "reconciliation/statement_engine/MensagensConferenciaExtrato.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vorn {
namespace {

constexpr std::size_t kTamanhoMaximoContaImportacao = 18;

std::string MinusculasImportacao(std::string t) {
    for (auto& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string SemZerosAEsquerdaImportacao(const std::string& t) {
    const auto p = t.find_first_not_of('0');
    return p == std::string::npos ? std::string("0") : t.substr(p);
}

std::string LerBytesImportacao(const std::filesystem::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) throw fw::ENError("Não foi possível ler o arquivo " + arquivo.filename().string() + ".");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

std::string CaminhoExtratoNaPastaDados(const std::string& texto, const char* alias) {
    const auto t = fw::Trim(texto);
    if (t.empty()) return t;
    try {
        return fw::CaminhoDentroDe(fw::PegarPastaDados(), t).string();
    } catch (const fw::ENError&) {
        throw fw::EnParam(alias, "O caminho informado deve estar dentro da pasta de dados da instalação.");
    }
}

void ExigirContaBancariaDaEmpresa(fw::Conexao& con, std::int64_t contaBancaria, int empresa) {
    const auto rs =
        con.ExecuteQuery("SELECT 1 FROM CONTABANCARIAEMPRESA WHERE CODIGOCONTABANCARIA = :conta AND "
                         "CODIGOEMPRESA = :empresa",
                         {fw::Variant(static_cast<long long>(contaBancaria)), fw::Variant(empresa)});
    if (rs->RecordCount() > 0) return;
    throw fw::ENError(fmt::format(
        "A conta bancária {} não está vinculada à empresa {}, e a conferência do extrato não a aceitaria. "
        "Para prosseguir, acesse {}, vincule a conta à empresa e importe o arquivo novamente.",
        contaBancaria, empresa, msg_conferencia::kMenuEmpresasContasBancarias));
}

ExtratoBancario TVornImportacaoBancaria::LerArquivo(const std::filesystem::path& arquivo,
                                                    TipoArquivoExtrato tipo) {
    const auto bytes = LerBytesImportacao(arquivo);
    if (tipo == TipoArquivoExtrato::Ofc || tipo == TipoArquivoExtrato::Ofx) return LerExtratoOfx(bytes, tipo);
    return LerExtratoCnab(bytes, tipo);
}

ExtratoBancario TVornImportacaoBancaria::LerArquivo(const std::filesystem::path& arquivo) {
    const auto bytes = LerBytesImportacao(arquivo);
    const auto ext = MinusculasImportacao(arquivo.extension().string());
    if (ext == ".ofc") return LerExtratoOfx(bytes, TipoArquivoExtrato::Ofc);
    if (ext == ".ofx") return LerExtratoOfx(bytes, TipoArquivoExtrato::Ofx);
    return LerExtratoCnab(bytes, IdentificarLeiauteCnab(bytes));
}

std::vector<ArquivoImportado> TVornImportacaoBancaria::Importar(const TImportacaoBancariaParams& params) {
    auto& mensagens = mensagens_;
    std::vector<ArquivoImportado> importados;
    conferencia_ = false;
    if (params.TipoLocal == 1) {
        if (fw::Trim(params.Arquivo).empty()) {
            mensagens.AddErro("Informe o Caminho do Arquivo.");
            return importados;
        }
        importados.push_back(ProcessarArquivo(params, fw::Trim(params.Arquivo)));
        conferencia_ = true;
        return importados;
    }
    if (fw::Trim(params.Diretorio).empty()) {
        mensagens.AddErro("Informe o Caminho do Diretório.");
        return importados;
    }
    const std::filesystem::path pasta = fw::Trim(params.Diretorio);
    std::error_code erro;
    if (!std::filesystem::is_directory(pasta, erro))
        throw fw::ENError("O diretório " + pasta.string() + " não foi encontrado.");
    std::vector<std::filesystem::path> arquivos;
    for (const auto& entrada : std::filesystem::directory_iterator(pasta))
        if (entrada.is_regular_file()) arquivos.push_back(entrada.path());
    std::sort(arquivos.begin(), arquivos.end());
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
        try {
            importados.push_back(ProcessarArquivo(params, arquivos[i]));
        } catch (const std::exception&) {
            // The import stops at the first file refused: the user is told which files were not read.
            if (i + 1 < arquivos.size()) {
                const auto no = mensagens.AddAviso(
                    fmt::format("Arquivos não lidos, pois a importação parou no arquivo {}:",
                                arquivos[i].filename().string()));
                for (auto j = i + 1; j < arquivos.size(); ++j)
                    mensagens.MsgTree(fw::TipoMensagem::Aviso, arquivos[j].filename().string(), no);
            }
            throw;
        }
    }
    return importados;
}

ArquivoImportado TVornImportacaoBancaria::ProcessarArquivo(const TImportacaoBancariaParams& params,
                                                           const std::filesystem::path& arquivo) {
    try {
        auto extrato = LerArquivo(arquivo);
        if (extrato.conta.size() > kTamanhoMaximoContaImportacao)
            throw fw::ENError(fmt::format(
                "O número da conta bancária excede o limite permitido. Revise no arquivo OFX a Tag {} para "
                "garantir que apenas o número da conta esteja presente e tente novamente.",
                fw::EhHttpExe() ? "&lt;ACCTID&gt;" : "<ACCTID>"));
        const auto conta = LocalizarContaBancaria(extrato, params.TipoExtrato);
        ExigirContaBancariaDaEmpresa(sessao_.GetConexao(), conta.contaBancaria, conta.empresa);
        ValidarConfiguracaoImportacao(conta.empresa);
        DestinoExtrato destino{.empresa = conta.empresa,
                               .estab = conta.estab,
                               .contaCtb = conta.contaCtb,
                               .contaBancaria = conta.contaBancaria,
                               .validarSaldo = ValidarSaldosExtrato(sessao_, conta.empresa),
                               .janelaInicio = params.DataInicial,
                               .janelaFim = params.DataFinal,
                               .arquivo = arquivo.string()};
        // The whole period is tested against the fiscal year before anything is stored: the period's
        // start, and the last line the import keeps (the date window drops the others).
        auto inicio = params.DataInicial.IsNull() ? extrato.inicio : params.DataInicial;
        fw::Data fim;
        const bool janela = !params.DataInicial.IsNull() && !params.DataFinal.IsNull();
        for (const auto& l : extrato.linhas) {
            if (inicio.IsNull() || l.data < inicio) inicio = l.data;
            if (janela && (l.data < params.DataInicial || l.data > params.DataFinal)) continue;
            if (fim.IsNull() || l.data > fim) fim = l.data;
        }
        ValidarPeriodoExercicio(sessao_, conta.empresa, inicio, fim);
        TVornImportExtratoConciliacao gravacao(sessao_, mensagens_);
        gravacao.SetLinhasPorLote(linhasPorLote_);
        ArquivoImportado importado{.arquivo = arquivo.string(),
                                   .empresa = conta.empresa,
                                   .contaBancaria = conta.contaBancaria,
                                   .resultado = gravacao.Importar(std::move(extrato), destino)};
        ExecutarPosImportacaoExtrato(sessao_, {.empresa = conta.empresa,
                                               .estab = conta.estab,
                                               .contaBancaria = conta.contaBancaria,
                                               .inicio = importado.resultado.inicio,
                                               .fim = importado.resultado.fim,
                                               .arquivo = importado.arquivo,
                                               .mensagens = &mensagens_});
        return importado;
    } catch (const std::exception& e) {
        mensagens_.AddErro(arquivo.filename().string() + ": " + fw::TextoErroParaUsuario(e));
        throw;
    }
}

// Only the accounts of companies the user may see; by number (with or without its check digit) and bank,
// else by the file's number containing the registered one, which must then be the only one.
TVornImportacaoBancaria::ContaEncontrada
TVornImportacaoBancaria::LocalizarContaBancaria(const ExtratoBancario& extrato, int tipoExtrato) {
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "SELECT CB.CODIGOBANCO, CB.CODIGOCONTABANCARIA, CB.NUMEROCONTA, BC.CODIGOEMPRESA, BC.CODIGOESTAB, "
        "BC.CONTACTB FROM CONTABANCARIA CB LEFT JOIN BANCOCONTA BC ON BC.CODIGOCONTABANCARIA = "
        "CB.CODIGOCONTABANCARIA ORDER BY CB.CODIGOCONTABANCARIA, BC.CODIGOEMPRESA");
    const auto contaArquivo = SemZerosAEsquerdaImportacao(extrato.conta);
    const auto contaSemDigito =
        contaArquivo.size() > 1 ? SemZerosAEsquerdaImportacao(contaArquivo.substr(0, contaArquivo.size() - 1))
                                : "";
    const bool filtraBanco = tipoExtrato == 1 || (!extrato.banco.empty() && extrato.banco != "0");
    struct Linha {
        std::int64_t contaBancaria;
        std::string numero;
        bool vinculada;
        int empresa, estab;
        std::int64_t contaCtb;
    };
    std::vector<Linha> doBanco;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        if (filtraBanco && std::to_string(rs->Valor(i, 0).AsInt64()) != extrato.banco) continue;
        const bool vinculada = !rs->Valor(i, 3).IsNull();
        if (vinculada && !sessao_.EmpresaPermitida(rs->Valor(i, 3).AsInt64())) continue;
        doBanco.push_back({rs->Valor(i, 1).AsInt64(), SemZerosAEsquerdaImportacao(rs->Valor(i, 2).AsString()),
                           vinculada, vinculada ? rs->Valor(i, 3).AsInt() : 0,
                           vinculada ? rs->Valor(i, 4).AsInt() : 0,
                           vinculada ? rs->Valor(i, 5).AsInt64() : 0});
    }
    const auto descricao = fmt::format(" presente no arquivo ({} - {})", extrato.banco, extrato.conta);
    std::vector<Linha> achadas;
    for (const auto& l : doBanco)
        if (l.numero == contaArquivo || l.numero == contaSemDigito) achadas.push_back(l);
    if (achadas.empty()) {
        std::vector<std::int64_t> contidas;
        for (const auto& l : doBanco)
            if (contaArquivo.find(l.numero) != std::string::npos &&
                std::find(contidas.begin(), contidas.end(), l.contaBancaria) == contidas.end())
                contidas.push_back(l.contaBancaria);
        if (contidas.size() > 1)
            throw fw::ENError(
                fmt::format("Mais de uma conta bancária cadastrada corresponde à conta{}. Revise o "
                            "cadastro das contas bancárias.",
                            descricao));
        for (const auto& l : doBanco)
            if (!contidas.empty() && l.contaBancaria == contidas.front()) achadas.push_back(l);
    }
    if (achadas.empty())
        throw fw::EnLinkDM(
            fmt::format("A empresa ainda não possui cadastro da conta bancária nem o relacionamento "
                        "da conta contábil correspondente à conta{}. Para realizar o cadastro, acesse {} e "
                        "cadastre a conta; depois vincule-a à conta contábil em {}.",
                        descricao, msg_conferencia::kMenuContasBancarias,
                        msg_conferencia::kMenuVincularContaBancaria),
            "TNurexDMContaBancaria");
    const auto vinculada =
        std::find_if(achadas.begin(), achadas.end(), [](const Linha& l) { return l.vinculada; });
    if (vinculada == achadas.end() || vinculada->contaCtb == 0)
        throw fw::EnLinkDM(fmt::format("Para esta empresa, ainda não há relacionamento da conta contábil "
                                       "correspondente à conta{}. Para realizar o cadastro, acesse {}.",
                                       descricao, msg_conferencia::kMenuVincularContaBancaria),
                           "TVornDMBancoConta");
    return {vinculada->empresa, vinculada->estab, vinculada->contaCtb, vinculada->contaBancaria};
}

void TVornImportacaoBancaria::ValidarConfiguracaoImportacao(int empresa) {
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "SELECT C.CODIGOEMPRESA FROM CFGCONCILIACAOBANCARIA C WHERE C.CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(empresa)});
    if (rs->RecordCount() == 0)
        throw fw::EnLinkDM(
            "A empresa ainda não possui Configuração de Importação cadastrada. Para configurar, acesse "
            "Áreas de Trabalho > Conciliação Bancária e Financeira > Configurações > Configurações para "
            "Importação.",
            "TVornDMCfgConciliacaoBancaria");
}

bool ValidarSaldosExtrato(fw::Sessao& sessao, int empresa) {
    const auto rs = sessao.GetConexao().ExecuteQuery(
        "SELECT VALIDARSALDO FROM CFGCONCILIACAOBANCARIA WHERE CODIGOEMPRESA = :pCodigoEmpresa",
        {fw::Variant(empresa)});
    return rs->RecordCount() > 0 && !rs->Valor(0, 0).IsNull() && rs->Valor(0, 0).AsString() == "1";
}

void ValidarPeriodoExercicio(fw::Sessao& sessao, int empresa, fw::Data inicio, fw::Data fim) {
    const auto rs =
        sessao.GetConexao().ExecuteQuery("SELECT DATAINICIALEXERC, DATAFINALEXERC FROM CFGEMPRESACTB CF "
                                         "WHERE CF.CODIGOEMPRESA = :pCodigoEmpresa",
                                         {fw::Variant(empresa)});
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull()) return;
    const auto exercicio = rs->Valor(0, 0).AsData();
    const bool antes = !inicio.IsNull() && exercicio > inicio;
    const bool depois = !fim.IsNull() && !rs->Valor(0, 1).IsNull() && rs->Valor(0, 1).AsData() < fim;
    if (antes || depois)
        throw fw::ENError(
            fmt::format("O período definido encontra-se fora do exercício social de {} a {} da empresa!",
                        exercicio.ToString(),
                        rs->Valor(0, 1).IsNull() ? std::string() : rs->Valor(0, 1).AsData().ToString()));
}

} // namespace vorn
