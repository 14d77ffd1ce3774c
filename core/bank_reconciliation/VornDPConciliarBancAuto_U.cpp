#include "core/bank_reconciliation/VornDPConciliarBancAuto_U.h"

#include "core/bank_reconciliation/ValidaHistCtbConc.h"
#include "core/cost_centre_budgets/FiltroOrcamento.h"
#include "entries/journal/RegistroConciliacaoExtrato.h"
#include "framework/accounting/PeriodoLctoBanc.h"
#include "framework/base/Formato.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

constexpr const char* kClasseDPConciliarBancAuto = "TVornDPConciliarBancAuto";

const fw::DeclaracaoProcesso kDeclDPConciliarBancAuto{
    .caption = "Conciliar Lançamentos Bancários - Automático",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false},
              {.alias = "pCodigoEstab", .dicionario = "CODIGOESTAB", .requerido = true},
              {.alias = "pContaCtb", .dicionario = "CONTACTB", .requerido = true},
              {.alias = "pCodigoEstabConciliarMulti",
               .caption = "Conciliar com filial",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB"},
              {.alias = "pDetalharProcura",
               .caption = "Detalhar Informações",
               .hint = "Informe SIM para o processo detalhar a busca dos lançamentos contábeis",
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "20 Movimentos\\130 Conciliação Bancária",
               .caption = "Conciliar Lançamentos Bancários - Automático",
               .ordem = 20}},
};

constexpr const char* kFaltaHistoricoBancAuto =
    "Falta configurar o Histórico em Cadastros\\Conciliação Bancária\\Históricos para Conciliação Bancária";
constexpr const char* kVerifiqueConfiguracaoBancAuto = "Verifique a configuração do Histórico em "
                                                       "Cadastros\\Conciliação Bancária\\Históricos para "
                                                       "Conciliação Bancária";

struct LinhaBancAuto {
    vorn::LinhaRegistroConciliacao chave;
    std::string documento;
    int natureza = 1;
    fw::Decimal valor;
    std::string descricao;
};

struct CandidatoBancAuto {
    vorn::LctoRegistroConciliacao chave;
    fw::Data data;
    int historico = 0;
    std::string complemento;
    bool tomado = false;
};

// The open entries of one side of the account, by value as stored, each list in date and key order.
using CandidatosBancAuto = std::map<fw::Decimal, std::vector<CandidatoBancAuto>>;

std::string TextoBancAuto(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

std::string PrefixoBancAuto(const LinhaBancAuto& l) {
    return fmt::format("Lançamento: {} no valor de {} em {}", l.descricao,
                       fw::FormatFloat("#,##0.00", l.valor), l.chave.data.ToString());
}

} // namespace

TVornDPConciliarBancAuto::TVornDPConciliarBancAuto(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPConciliarBancAuto) {}

void TVornDPConciliarBancAuto::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    empresa_ = static_cast<int>(Param("pCodigoEmpresa").GetAsInt64());
    if (empresa_ <= 0) {
        const auto selecionada = GetSessao().Selecao().GetParam("CodigoEmpresa");
        empresa_ = selecionada.IsNull() ? 0 : selecionada.AsInt();
    }
    if (empresa_ <= 0) throw fw::EnParam("pCodigoEmpresa", "Código da empresa inválido!");
    GetSessao().ExigirEmpresa(empresa_);
    estab_ = static_cast<int>(Param("pCodigoEstab").GetAsInt64());
    if (estab_ <= 0) throw fw::EnParam("pCodigoEstab", "Informe a filial do lançamento bancário.");
    conta_ = Param("pContaCtb").GetAsInt64();
    if (conta_ <= 0) throw fw::EnParam("pContaCtb", "Informe a conta contábil da conta bancária.");
    detalhar_ = Param("pDetalharProcura").GetAsInt64() == 1;
    const auto multi = fw::Trim(Param("pCodigoEstabConciliarMulti").GetAsString());
    estabs_ = multi.empty() ? std::to_string(estab_) : fmt::format("{};{}", estab_, multi);
    // The establishments are parsed before anything is read.
    std::vector<fw::Variant> valores;
    FiltroSelecaoOrcamento("CODIGOESTAB", estabs_, "pCodigoEstabConciliarMulti", valores);
}

void TVornDPConciliarBancAuto::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    contagem_ = {};
    const auto inicio = fw::PeriodoAtivoLctoBanc(GetSessao(), "MAIORIGUAL");
    const auto fim = fw::PeriodoAtivoLctoBanc(GetSessao(), "MENORIGUAL");
    if (!importado_ && (!inicio || !fim))
        throw fw::EnParam("pCodigoEstab",
                          "O filtro do Período Contábil não está definido, pressione F7 e informe "
                          "o Período Inicial e o Período Final!");
    auto& con = GetSessao().GetConexao();
    Progresso().Texto("Conciliando lançamentos bancários...");
    const ValidaHistCtbConc validacao(con, empresa_, conta_);

    // Open lines of the period, by nature and value.
    std::vector<fw::Variant> valoresLinhas{fw::Variant(empresa_), fw::Variant(estab_), fw::Variant(conta_)};
    std::string periodo;
    if (inicio && fim) {
        periodo = " and DATALCTOBANC between :inicio and :fim";
        valoresLinhas.emplace_back(*inicio);
        valoresLinhas.emplace_back(*fim);
    }
    std::vector<LinhaBancAuto> linhas;
    const auto lidas = con.ExecuteQuery(
        "select CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATALCTOBANC, SEQLCTOBANC, NUMERODCTO, "
        "NATURLCTO, VALORLCTO, DESCRBANCO from CONCBANCLCTO where CODIGOEMPRESA = :empresa and "
        "CODIGOESTAB = :estab and CONTACTB = :conta" +
            periodo + " and CONCILLCTOCTB = '0' order by NATURLCTO, VALORLCTO, DATALCTOBANC, SEQLCTOBANC",
        valoresLinhas);
    for (const auto& l : lidas->Linhas())
        linhas.push_back(
            {.chave = {l[0].AsInt(), l[1].AsInt(), l[2].AsInt64(), l[3].AsData(), l[4].AsInt64()},
             .documento = fw::Trim(TextoBancAuto(l[5])),
             .natureza = l[6].IsNull() ? 1 : l[6].AsInt(),
             .valor = l[7].IsNull() ? fw::Decimal() : l[7].AsDecimal(),
             .descricao = TextoBancAuto(l[8])});
    contagem_.total = static_cast<int>(linhas.size());

    // Candidates of each side, read once: an entry with a history, the side open, in the named
    // establishments.
    const auto lerCandidatos = [&](bool debito) {
        std::vector<fw::Variant> valores{fw::Variant(empresa_), fw::Variant(conta_)};
        const auto filtro =
            FiltroSelecaoOrcamento("CODIGOESTAB", estabs_, "pCodigoEstabConciliarMulti", valores);
        CandidatosBancAuto candidatos;
        const auto sql = fmt::format(
            "select CHAVELCTOCTB, DATALCTOCTB, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB from LCTOCTB where "
            "CODIGOEMPRESA = :empresa and {0} = :conta and CODIGOHISTCTB is not null and {1}{2} order "
            "by DATALCTOCTB, CHAVELCTOCTB",
            debito ? "CONTACTBDEB" : "CONTACTBCRED",
            vorn::CondicaoFlagAbertaConciliacao(debito ? "LCTOCONCILDEB" : "LCTOCONCILCRED"), filtro);
        const auto rs = con.ExecuteQuery(sql, valores);
        for (const auto& l : rs->Linhas())
            candidatos[l[4].IsNull() ? fw::Decimal() : l[4].AsDecimal()].push_back(
                {.chave = {empresa_, l[0].AsInt64()},
                 .data = l[1].AsData(),
                 .historico = l[2].AsInt(),
                 .complemento = TextoBancAuto(l[3])});
        return candidatos;
    };
    std::optional<CandidatosBancAuto> debitos;
    std::optional<CandidatosBancAuto> creditos;

    int item = fw::TnControleMensagem::Raiz;
    if (importado_)
        item = MsgTree(fw::TipoMensagem::Informacao, "Informações Conciliação Lançamentos Bancários:");
    else if (detalhar_ && !linhas.empty())
        item = MsgTree(fw::TipoMensagem::Informacao, "Informações Lançamentos Bancários:");
    const auto detalhe = [&](fw::TipoMensagem tipo, const std::string& texto) {
        if (detalhar_) MsgTree(tipo, texto, item);
    };

    vorn::RegistroConciliacaoExtrato registro(GetSessao());
    for (const auto& linha : linhas) {
        Progresso().Texto("Conciliando lançamentos bancários...");
        const bool debito = linha.natureza == 1;
        auto& lado = debito ? debitos : creditos;
        if (!lado) lado = lerCandidatos(debito);
        const auto it = lado->find(linha.valor);
        const auto prefixo = PrefixoBancAuto(linha);
        bool haCandidato = false;
        if (it != lado->end())
            for (auto& c : it->second) {
                if (c.tomado) continue;
                haCandidato = true;
                // A line left open is the run's finding, not its failure: only a refused write is an error.
                const auto recusar = [&](const char* motivo) {
                    detalhe(fw::TipoMensagem::Aviso,
                            fmt::format("{} - Lançamento contábil ({}) incompatível: {}", prefixo,
                                        c.chave.chave, motivo));
                };
                const auto* h = validacao.Configuracao(c.historico);
                if (!h) {
                    recusar(kFaltaHistoricoBancAuto);
                    continue;
                }
                bool comparou = false;
                bool ok = true;
                if (h->data) {
                    comparou = true;
                    if (linha.chave.data != c.data) {
                        recusar("Data incorreta!");
                        ok = false;
                    }
                }
                if (ok && h->documento) {
                    comparou = true;
                    if (linha.documento.empty() || c.complemento.find(linha.documento) == std::string::npos) {
                        recusar("Número documento não encontrado no complemento!");
                        ok = false;
                    }
                }
                if (ok && h->descricao) {
                    comparou = true;
                    if (!validacao.DescricaoConfere(c.historico, linha.descricao)) {
                        recusar("Histórico não correspondente!");
                        ok = false;
                    }
                }
                if (!ok) continue;
                if (!comparou) {
                    recusar(kVerifiqueConfiguracaoBancAuto);
                    continue;
                }
                // The entry's side and the line are taken together or not at all.
                try {
                    fw::Transacao t(con);
                    if (!registro.TomarLcto(c.chave, conta_,
                                            debito ? vorn::LadoConciliacao::Debito
                                                   : vorn::LadoConciliacao::Credito))
                        throw fw::ENError(
                            fmt::format("o lançamento contábil {} já está conciliado.", c.chave.chave));
                    if (!registro.TomarLinha(linha.chave, c.chave.chave))
                        throw fw::ENError("o lançamento bancário já está conciliado.");
                    registro.Relacionar(linha.chave, c.chave);
                    t.Confirmar();
                } catch (const fw::EnOperacaoCancelada&) {
                    throw;
                } catch (const std::exception& e) {
                    ++contagem_.problemas;
                    auto texto = fw::TextoErroParaUsuario(e);
                    for (auto& ch : texto)
                        if (ch == '\r' || ch == '\n') ch = ' ';
                    detalhe(fw::TipoMensagem::Erro, "Erro ao gravar conciliação: " + texto);
                    break;
                }
                c.tomado = true;
                ++contagem_.conciliados;
                detalhe(fw::TipoMensagem::Sucesso,
                        fmt::format("{} - Lançamento contábil ({}) conciliado com sucesso!", prefixo,
                                    c.chave.chave));
                break;
            }
        if (!haCandidato)
            detalhe(fw::TipoMensagem::Aviso, prefixo +
                                                 " - Não existe lançamento contábil compatível com a filial, "
                                                 "conta contábil e valor!");
    }

    const int resumo = importado_ ? item : fw::TnControleMensagem::Raiz;
    if (contagem_.conciliados > 0)
        MsgTree(fw::TipoMensagem::Sucesso,
                fmt::format("Quantidade de lançamentos conciliados: {}", contagem_.conciliados), resumo);
    if (contagem_.problemas > 0)
        MsgTree(fw::TipoMensagem::Erro,
                fmt::format("Quantidade de problemas na conciliação: {}", contagem_.problemas), resumo);
    // A run that found nothing says so.
    if (contagem_.conciliados + contagem_.problemas != contagem_.total || contagem_.total == 0)
        MsgTree(fw::TipoMensagem::Aviso,
                fmt::format("Quantidade de lançamentos não conciliados: {}",
                            contagem_.total - contagem_.conciliados - contagem_.problemas),
                resumo);
}

static const fw::RegistrarClasse<TVornDPConciliarBancAuto> regDPConciliarBancAuto{
    kClasseDPConciliarBancAuto, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPConciliarBancAuto, kClasseDPConciliarBancAuto)};

} // namespace vorn
