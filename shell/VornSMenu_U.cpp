#include "shell/VornSMenu_U.h"

#include "framework/accounting/ConfiguracaoCtb.h"
#include "framework/accounting/FiltroLctoCtbAtivo.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/IniFile.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnToolButton.h"
#include "framework/session/Dialogo.h"
#include "framework/session/ModuloCfg.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <numeric>
#include <string>
#include <unordered_set>
#include <utility>

namespace vorn {

namespace {

constexpr std::string_view kVersaoPrograma = "0.1.0.0";
constexpr std::string_view kArquivoConfig = "Morvane.ini";
constexpr std::string_view kSecaoCaminhos = "PowerCaminhos";
constexpr std::string_view kCategoriaProcessos = "20 Movimentos\\60 Lançamentos Automáticos";
constexpr std::string_view kClasseFiltro = "TVornDPFiltroLctoCtb";
constexpr std::string_view kClassePeriodo = "TVornDPPeriodoMovimento";
constexpr std::string_view kClasseCfgEmpresa = "TVornDMCfgEmpresaCtb";
constexpr std::string_view kClasseProcessoUsuario = "TVornDPProcessoUsuario";
constexpr std::string_view kNaoDefinido = "Não Definido";
// The custom queries users saved as menu entries, and the process that runs them.
constexpr std::string_view kTabelaConsultaSalva = "CONSULTAPERSONALIZADAMENU";
constexpr std::string_view kClasseConsultaPersonalizada = "TVornDPConsultaPersonalizada";
constexpr std::string_view kCategoriaConsultaSalva = "30 Consultas\\20 Consultas Personalizadas";
constexpr std::string_view kPrefixoAcaoConsultaSalva = "actConsultaSalva";
// After the query builder's own entry.
constexpr int kOrdemConsultaSalva = 100;
constexpr std::size_t kMaxNomeAcao = 100;
const std::vector<std::string> kExtensoesProcesso = {"ndl", "nll"};

// The framework's own actions of the main window.
const std::vector<std::string_view> kAcoesFramework = {"actTnDMSelecao", "actSair",     "actTentarReconectar",
                                                       "actInfoConexao", "actMenuTree", "actFazerLogoff"};

// Switched by the company's "uses cost centres" setting.
const std::vector<std::string_view> kClassesCentroCusto = {
    "TVornDMCentroCusto",           "TVornDMCfgCentroCusto",
    "TVornDMRatCentroCusto",        "TVornDMPlEspecCenCus",
    "TVornDPRedistribuicaoLctoGer", "TVornDPDuplicarOrcamentoGer",
    "TVornDMOrcamentoGer",          "TVornDPZeramentoLctoGer",
    "TVornDPCancelaZeramentoGer",   "TVornDPConsultaLctoGer",
    "TVornDPConsultaSaldoGer",      "TVornDPConsultaRazaoGer",
    "TVornDPLimpezaLctoGer",        "TVornDPAlterarClassifPlanoCentroCusto"};

std::string NomeAcao(std::string_view classe) {
    return "act" + std::string(classe);
}

// The class an action opens: its name without "act".
std::string ClasseDaAcao(std::string_view nome) {
    if (nome.size() > 3 && fw::MesmoTexto(nome.substr(0, 3), "act")) return std::string(nome.substr(3));
    return std::string(nome);
}

std::string SubstituirTodos(std::string texto, std::string_view de, std::string_view para) {
    for (auto pos = texto.find(de); pos != std::string::npos; pos = texto.find(de, pos + para.size()))
        texto.replace(pos, de.size(), para);
    return texto;
}

// The older key's value, renamed, overrides the new key at every start.
void CopiarChaveAntiga(fw::IniFile& ini, std::string_view antiga, std::string_view nova) {
    const auto valor = ini.LerString(kSecaoCaminhos, antiga);
    if (!valor.empty())
        ini.GravarString(kSecaoCaminhos, nova, SubstituirTodos(valor, "LancamentoCTB", "Processos"));
}

void GravarSeFaltar(fw::IniFile& ini, std::string_view chave, const std::string& valor) {
    if (!ini.ExisteChave(kSecaoCaminhos, chave)) ini.GravarString(kSecaoCaminhos, chave, valor);
}

std::int64_t LerInteiroGlobal(std::string_view nome) {
    const auto texto = fw::Trim(fw::ExternalVar(nome));
    std::int64_t valor = 0;
    const auto* fim = texto.data() + texto.size();
    const auto [p, ec] = std::from_chars(texto.data(), fim, valor);
    return ec == std::errc{} && p == fim ? valor : 0;
}

bool EhNomeAcaoValido(std::string_view nome) {
    if (nome.empty() || nome.size() > kMaxNomeAcao) return false;
    const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letra(nome.front())) return false;
    return std::all_of(nome.begin(), nome.end(), [&](char c) { return letra(c) || (c >= '0' && c <= '9'); });
}

bool TemExtensao(const std::filesystem::path& arquivo, const std::vector<std::string>& extensoes) {
    auto ext = arquivo.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    return std::any_of(extensoes.begin(), extensoes.end(),
                       [&](const auto& e) { return fw::MesmoTexto(e, ext); });
}

// Plain files directly in the folder, by name; a missing folder has none.
std::vector<std::filesystem::path> ArquivosProcesso(const std::filesystem::path& pasta,
                                                    const std::vector<std::string>& extensoes) {
    std::vector<std::filesystem::path> arquivos;
    std::error_code ec;
    if (pasta.empty() || !std::filesystem::is_directory(pasta, ec)) return arquivos;
    for (const auto& entrada : std::filesystem::directory_iterator(pasta, ec)) {
        std::error_code ecTipo;
        if (entrada.symlink_status(ecTipo).type() != std::filesystem::file_type::regular) continue;
        if (TemExtensao(entrada.path(), extensoes)) arquivos.push_back(entrada.path());
    }
    std::sort(arquivos.begin(), arquivos.end());
    return arquivos;
}

fw::AcaoMenu LerArquivoProcesso(const std::filesystem::path& arquivo, std::string_view categoria) {
    const fw::IniFile ini(arquivo);
    fw::AcaoMenu acao;
    acao.categoria = std::string(categoria);
    acao.nome = fw::Trim(ini.LerString("Acao", "Nome"));
    acao.caption = fw::Trim(ini.LerString("Acao", "Caption"));
    if (!EhNomeAcaoValido(acao.nome))
        throw fw::ENError(fmt::format("nome de ação inválido \"{}\"", acao.nome));
    if (acao.caption.empty()) throw fw::ENError("sem Caption");
    const auto ordem = fw::Trim(ini.LerString("Acao", "Ordem"));
    if (!ordem.empty()) {
        const auto [p, ec] = std::from_chars(ordem.data(), ordem.data() + ordem.size(), acao.ordem);
        if (ec != std::errc{} || p != ordem.data() + ordem.size())
            throw fw::ENError(fmt::format("Ordem inválida \"{}\"", ordem));
    }
    // The user's own files declare no right of their own.
    acao.controlaDireito = false;
    return acao;
}

void ColetarAcoes(const fw::NoMenu& no, std::vector<const fw::AcaoMenu*>& acoes) {
    for (const auto& acao : no.acoes)
        acoes.push_back(&acao);
    for (const auto& [hash, sub] : no.subAcoes)
        for (const auto& acao : sub)
            acoes.push_back(&acao);
    for (const auto& filho : no.filhos)
        ColetarAcoes(filho, acoes);
}

bool JaListadoVornSMenu(const std::map<std::string, std::filesystem::path>& arquivos, std::string_view acao,
                        const std::filesystem::path& arquivo) {
    const auto it = arquivos.find(fw::MaiusculaASCII(acao));
    return it != arquivos.end() && it->second == arquivo;
}

// The settings the menu completed go to the data folder, made (0700) when the server started without one.
// A folder that cannot be written leaves them in memory for this menu: the menu never fails on them.
void GuardarConfigMenu(const std::filesystem::path& pasta, fw::IniFile& ini) {
    std::error_code ec;
    if (!std::filesystem::exists(pasta, ec) && std::filesystem::create_directories(pasta, ec))
        std::filesystem::permissions(pasta, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    try {
        ini.Salvar();
    } catch (const fw::ENError& e) {
        fw::Log::Aviso("Configuração do menu não gravada: {}", e.what());
    }
}

} // namespace

// ---- Settings and process files ----

PastasProcessos LerPastasProcessos() {
    const auto pasta = fw::PegarPastaDados();
    const auto padraoProcessos = (pasta / "Processos").string();
    const auto padraoUsuario = (pasta / "Usuario" / "Processos").string();
    fw::IniFile ini(pasta / kArquivoConfig);
    CopiarChaveAntiga(ini, "LancamentoCTB", "Processos");
    CopiarChaveAntiga(ini, "UsuLancamentoCTB", "UsuProcessos");
    GravarSeFaltar(ini, "Processos", padraoProcessos);
    GravarSeFaltar(ini, "UsuProcessos", padraoUsuario);
    if (ini.Modificado()) GuardarConfigMenu(pasta, ini);
    return {ini.LerString(kSecaoCaminhos, "Processos", padraoProcessos),
            ini.LerString(kSecaoCaminhos, "UsuProcessos", padraoUsuario)};
}

std::filesystem::path ArquivoProcessoNasPastas(const PastasProcessos& pastas, std::string_view nome) {
    const std::filesystem::path pedido{std::string(nome)};
    const auto recusar = [&nome](std::string_view motivo) {
        return fw::ENError(fmt::format("Arquivo de processo \"{}\": {}", nome, motivo));
    };
    if (pedido.filename().empty() || !TemExtensao(pedido, kExtensoesProcesso))
        throw recusar("não é um arquivo de processo (.ndl ou .nll)");
    const std::vector<std::filesystem::path> pastasProcesso = {pastas.processos, pastas.usuProcessos};
    std::vector<std::filesystem::path> candidatos;
    if (pedido.has_parent_path())
        candidatos.push_back(pedido);
    else
        for (const auto& pasta : pastasProcesso)
            if (!pasta.empty()) candidatos.push_back(pasta / pedido);
    for (const auto& candidato : candidatos) {
        // Links followed first: only where the file really is counts.
        std::error_code ec;
        const auto real = std::filesystem::canonical(candidato, ec);
        if (ec || !std::filesystem::is_regular_file(real, ec)) continue;
        for (const auto& pasta : pastasProcesso) {
            std::error_code ecPasta;
            const auto base = pasta.empty() ? pasta : std::filesystem::canonical(pasta, ecPasta);
            if (!ecPasta && !base.empty() && real.parent_path() == base) return real;
        }
        throw recusar("fora da pasta dos processos do usuário");
    }
    throw recusar("não encontrado na pasta dos processos do usuário");
}

bool EhNomeArquivoProcesso(std::string_view nome) {
    return TemExtensao(std::filesystem::path(std::string(nome)), kExtensoesProcesso);
}

fw::PtrDM AbrirProcessoDoArquivo(fw::Sessao& sessao, std::string_view nome) {
    const auto arquivo = ArquivoProcessoNasPastas(LerPastasProcessos(), nome);
    if (!fw::AcharClasse(kClasseProcessoUsuario))
        throw fw::ENError(
            fmt::format("A tela {} não está disponível nesta instalação.", kClasseProcessoUsuario));
    auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(kClasseProcessoUsuario);
    dm->SetRttiProperty("Arquivo", fw::Variant(arquivo.string()));
    return dm;
}

std::vector<std::string> GerarActionPower(std::string_view pastas, fw::TnActionList& acoes,
                                          const fw::TnAction::Evento& onExecute, std::string_view categoria,
                                          const std::vector<std::string>& extensoes,
                                          std::map<std::string, std::filesystem::path>* arquivos) {
    std::vector<std::string> avisos;
    std::vector<std::pair<fw::AcaoMenu, std::filesystem::path>> lidas;
    std::size_t inicio = 0;
    while (inicio <= pastas.size()) {
        auto fim = pastas.find('|', inicio);
        if (fim == std::string_view::npos) fim = pastas.size();
        for (const auto& arquivo :
             ArquivosProcesso(std::filesystem::path(pastas.substr(inicio, fim - inicio)), extensoes)) {
            try {
                lidas.emplace_back(LerArquivoProcesso(arquivo, categoria), arquivo);
            } catch (const std::exception& e) {
                avisos.push_back(
                    fmt::format("Arquivo de processo ignorado: {}: {}", arquivo.string(), e.what()));
            }
        }
        inicio = fim + 1;
    }
    std::stable_sort(lidas.begin(), lidas.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.ordem, a.first.caption) < std::tie(b.first.ordem, b.first.caption);
    });
    for (const auto& [acao, arquivo] : lidas) {
        if (acoes.FindAction(acao.nome)) {
            // The same file listed again keeps the action it got the first time.
            if (arquivos && JaListadoVornSMenu(*arquivos, acao.nome, arquivo)) continue;
            avisos.push_back(fmt::format("Arquivo de processo ignorado: a ação {} já existe", acao.nome));
            continue;
        }
        acoes.Add(fw::TnAction::DeAcaoMenu(acao, onExecute));
        if (arquivos) (*arquivos)[fw::MaiusculaASCII(acao.nome)] = arquivo;
    }
    return avisos;
}

std::uint32_t VerStrToLongWord(std::string_view versao, int partes) {
    std::uint32_t numero = 0;
    for (int i = 0; i < partes; ++i) {
        const auto ponto = versao.find('.');
        const auto parte = fw::Trim(versao.substr(0, ponto));
        versao = ponto == std::string_view::npos ? std::string_view{} : versao.substr(ponto + 1);
        unsigned valor = 0;
        const auto [p, ec] = std::from_chars(parte.data(), parte.data() + parte.size(), valor);
        if (ec == std::errc::result_out_of_range || (ec == std::errc{} && valor > 255))
            valor = 255;
        else if (ec != std::errc{} || p != parte.data() + parte.size())
            valor = 0;
        numero = (numero << 8) | valor;
    }
    return numero;
}

bool DeveAtualizarPlanilhas(std::string_view versaoProduto) {
    return VerStrToLongWord(versaoProduto, 4) <= VerStrToLongWord("1.1.136.0", 4);
}

std::array<int, 5> LargurasStatus(int larguraBarra) {
    std::array<int, 5> larguras{70, 100, 50, 230, 190};
    const int outras = std::accumulate(larguras.begin(), larguras.end(), 0) - larguras[2];
    larguras[2] = larguraBarra - outras - 2;
    return larguras;
}

bool ChecarConfiguracaoCtb(fw::Sessao& sessao, std::int64_t codigoEmpresa) {
    return fw::ChecarConfiguracaoCtb(sessao, codigoEmpresa);
}

// ---- The form ----

TVornSMenu::TVornSMenu(fw::Sessao& sessao)
    : TVornSMenu(sessao, fw::MontarMenuUnido(sessao.GetPersonalizacao().Modulos())) {}

TVornSMenu::TVornSMenu(fw::Sessao& sessao, fw::NoMenu menu)
    : fw::TnFrmMenu(sessao, std::move(menu)), sessao_(sessao), checagem_(ChecarConfiguracaoCtb),
      versaoProduto_(kVersaoPrograma) {
    SetCaption("Contabilidade - Morvane");
}

const std::vector<MenuTopo>& TVornSMenu::MenusTopo() {
    static const std::vector<MenuTopo> menus = {
        {"Á&reas de Trabalho"}, {"&Cadastros"}, {"&Movimentos"},     {"C&onsultas"},  {"&Utilitários"},
        {"Co&nfigurações"},     {"&Planilhas"}, {"&Janelas", false}, {"R&elatórios"}, {"Ar&quivos"}};
    return menus;
}

void TVornSMenu::FormCreate() {
    fw::TnFrmMenu::FormCreate();
    EncontrarForms();
    CriarBtnToolBar();
}

void TVornSMenu::FormShow() {
    fw::TnFrmMenu::FormShow();
    FormActivate();
    ConfigurarVisualMenu();
}

void TVornSMenu::CompletarJson(nlohmann::json& json) const {
    fw::TnFrmMenu::CompletarJson(json);
    auto topo = nlohmann::json::array();
    for (const auto& menu : MenusTopo())
        topo.push_back({{"caption", menu.caption}, {"visivel", menu.visivel}});
    json["menusTopo"] = std::move(topo);
    auto desabilitados = nlohmann::json::array();
    for (const auto& menu : menus_)
        if (!menu.habilitado) desabilitados.push_back({{"caption", menu.caption}, {"pai", menu.pai}});
    json["menusDesabilitados"] = std::move(desabilitados);
}

void TVornSMenu::actShowForm(fw::TnAction& acao) {
    const auto& nome = acao.Nome();
    if (fw::MesmoTexto(nome, NomeAcao(kClasseCfgEmpresa))) {
        ConfigurarEmpresa();
    } else if (fw::MesmoTexto(nome, NomeAcao(kClassePeriodo))) {
        if (ShowFormModal(kClassePeriodo)) ConfigurarVisualMenu();
    } else if (fw::MesmoTexto(nome, NomeAcao(kClasseFiltro))) {
        if (ShowFormModal(kClasseFiltro)) ConfigurarVisualMenu();
    } else if (const auto arquivo = arquivosProcesso_.find(fw::MaiusculaASCII(nome));
               arquivo != arquivosProcesso_.end()) {
        AbrirProcessoUsuario(acao, arquivo->second);
    } else if (const auto consulta = consultasSalvas_.find(fw::MaiusculaASCII(nome));
               consulta != consultasSalvas_.end()) {
        AbrirConsultaSalva(acao, consulta->second);
    } else {
        AbrirCadastro(acao);
    }
}

std::vector<fw::ItemPopup> TVornSMenu::ProcurarMenuItem(std::string_view caption) {
    auto itens = fw::TnFrmMenu::ProcurarMenuItem(caption);
    const auto ultimo = kCategoriaProcessos.substr(kCategoriaProcessos.rfind('\\') + 1);
    if (!fw::MesmoTexto(caption, fw::NomeSegmento(ultimo))) return itens;
    for (std::size_t i = 0; i < acoes_.Count(); ++i) {
        const auto& acao = acoes_[i];
        if (acao.Categoria() != kCategoriaProcessos) continue;
        const bool jaListada = std::any_of(itens.begin(), itens.end(), [&](const fw::ItemPopup& item) {
            return fw::MesmoTexto(item.acao, acao.Nome());
        });
        if (!jaListada) itens.push_back({.caption = acao.Caption(), .acao = acao.Nome()});
    }
    return itens;
}

bool TVornSMenu::ExecutarAcaoMenu(std::string_view nome) {
    auto* acao = acoes_.FindAction(nome);
    if (!acao) return false;
    actShowForm(*acao);
    return true;
}

fw::ListaAcoes TVornSMenu::AcoesProprias() {
    EncontrarForms();
    fw::ListaAcoes lista;
    const auto acrescentar = [&](const std::string& nome) {
        const auto* acao = acoes_.FindAction(nome);
        if (!acao) return;
        lista.push_back({.categoria = acao->Categoria(),
                         .caption = acao->Caption(),
                         .nome = acao->Nome(),
                         .verificaSelecao = "CodigoEmpresa",
                         .ordem = acao->Ordem(),
                         .controlaDireito = false});
    };
    for (const auto& [nome, arquivo] : arquivosProcesso_)
        acrescentar(nome);
    for (const auto& [nome, codigo] : consultasSalvas_)
        acrescentar(nome);
    return lista;
}

// The user's saved queries, each an action; one saved since shows at once. Without the table (the query
// builder's library not installed) there are none.
void TVornSMenu::EncontrarConsultasSalvas() {
    auto& con = sessao_.GetConexao();
    if (!fw::ColunaExisteNoBanco(con, kTabelaConsultaSalva, "CODIGOCONSULTA")) return;
    const auto rs = con.ExecuteQuery("SELECT CODIGOCONSULTA, CAPTION FROM CONSULTAPERSONALIZADAMENU WHERE "
                                     "CODIGOUSUARIO = :pUsuario ORDER BY CAPTION, CODIGOCONSULTA",
                                     {fw::Variant(sessao_.GetUsuario().codigo)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const auto codigo = rs->Valor(i, 0).AsInt64();
        const auto nome = std::string(kPrefixoAcaoConsultaSalva) + std::to_string(codigo);
        if (auto* acao = acoes_.FindAction(nome)) {
            acao->SetCaption(rs->Valor(i, 1).AsString());
        } else {
            acoes_.Add(fw::TnAction::DeAcaoMenu({.categoria = std::string(kCategoriaConsultaSalva),
                                                 .caption = rs->Valor(i, 1).AsString(),
                                                 .nome = nome,
                                                 .verificaSelecao = "CodigoEmpresa",
                                                 .ordem = kOrdemConsultaSalva + static_cast<int>(codigo),
                                                 .controlaDireito = false},
                                                [this](fw::TnAction& a) { actShowForm(a); }));
        }
        consultasSalvas_[fw::MaiusculaASCII(nome)] = codigo;
    }
}

// The query builder on the saved definition, run as it was built; the user's own query only.
void TVornSMenu::AbrirConsultaSalva(fw::TnAction& acao, std::int64_t codigo) {
    const auto definicao = sessao_.SQL().PegarValorCampo(
        kTabelaConsultaSalva, "DEFINICAO", "CODIGOCONSULTA = :pCodigo AND CODIGOUSUARIO = :pUsuario",
        {fw::Variant(codigo), fw::Variant(sessao_.GetUsuario().codigo)});
    if (definicao.IsNull()) {
        fw::nShowMessage(fmt::format("A consulta \"{}\" não está mais salva no menu.", acao.Caption()));
        return;
    }
    if (!fw::AcharClasse(kClasseConsultaPersonalizada)) {
        fw::nShowMessage(
            fmt::format("A tela {} não está disponível nesta instalação.", kClasseConsultaPersonalizada));
        return;
    }
    const auto preparar = [texto = definicao.AsString(), caption = acao.Caption()](fw::TnDM& dm) {
        auto& processo = dynamic_cast<fw::TnDMPowerParam&>(dm);
        processo.Param("pDefinicao").SetValue(texto);
        processo.Param("pNomeMenu").SetValue(caption);
    };
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = std::string(kClasseConsultaPersonalizada),
                                    .caption = acao.Caption(),
                                    .executavel = true,
                                    .preparar = preparar}))
        return;
    auto& dm = sessao_.Servico<fw::Instancias>().CriarDM(kClasseConsultaPersonalizada, nullptr, acao.Nome());
    preparar(dm);
    fw::ShowForm(dm);
}

bool TVornSMenu::ShowFormModal(std::string_view classe) {
    if (!fw::AcharClasse(classe)) {
        fw::nShowMessage(fmt::format("A tela {} não está disponível nesta instalação.", classe));
        return false;
    }
    auto dm = sessao_.Servico<fw::Instancias>().CriarDMNovo(classe);
    return fw::ShowFormModal(*dm) == fw::resultado_modal::Ok;
}

void TVornSMenu::AbrirProcessoUsuario(fw::TnAction& acao, const std::filesystem::path& arquivo) {
    if (!fw::AcharClasse(kClasseProcessoUsuario)) {
        fw::nShowMessage(
            fmt::format("A tela {} não está disponível nesta instalação.", kClasseProcessoUsuario));
        return;
    }
    // A browser opens its own instance of the process, on this action's file (a path of the server's
    // process folders, never one the client sends), and runs a new one set up the same way.
    if (fw::PedirAberturaNoCliente({.tipo = fw::PedidoAbertura::Tipo::Processo,
                                    .classe = std::string(kClasseProcessoUsuario),
                                    .caption = acao.Caption(),
                                    .executavel = true,
                                    .preparar = [caminho = arquivo.string()](fw::TnDM& dm) {
                                        dm.SetRttiProperty("Arquivo", fw::Variant(caminho));
                                    }}))
        return;
    auto& instancias = sessao_.Servico<fw::Instancias>();
    auto& dm = instancias.CriarDM(kClasseProcessoUsuario, nullptr, acao.Nome());
    // The file is read once per action; opened again, the process keeps its panel.
    if (dm.GetRttiProperty("Arquivo").AsString() != arquivo.string()) {
        try {
            dm.SetRttiProperty("Arquivo", fw::Variant(arquivo.string()));
        } catch (const std::exception& e) {
            instancias.DestruirDM(kClasseProcessoUsuario, acao.Nome());
            fw::nShowMessage(e.what());
            return;
        }
    }
    fw::ShowForm(dm);
}

void TVornSMenu::AbrirCadastro(fw::TnAction& acao) {
    const auto classe = ClasseDaAcao(acao.Nome());
    if (!fw::AcharClasse(classe)) {
        fw::nShowMessage(fmt::format("A tela {} não está disponível nesta instalação.", classe));
        return;
    }
    fw::ShowForm(sessao_.Servico<fw::Instancias>().CriarDM(classe));
}

void TVornSMenu::ConfigurarEmpresa() {
    if (!ShowFormModal(kClasseCfgEmpresa)) return;
    if (!checagem_(sessao_, LerInteiroGlobal("gCodigoEmpresaAtiva"))) {
        CancelarSelecaoEmpresa();
        throw fw::ENError(std::string(fw::msg::VornSCancelamentoSelecaoEmpresa));
    }
    // The batch and cost-centre settings the menu shows come from the configuration just saved.
    fw::AtualizarConfiguracaoCtb(sessao_);
    ConfigurarVisualMenu();
}

void TVornSMenu::CancelarSelecaoEmpresa() {
    auto& selecao = sessao_.Selecao();
    selecao.DeletarParam("CodigoEmpresa");
    selecao.DeletarParam("CodigoEstab");
    fw::SetExternalVar("gCodigoEmpresaAtiva", "0");
    fw::SetExternalVar("gCodigoEstabAtiva", "0");
    // Back to the selection screen, when this installation has it.
    if (fw::AcharClasse("TnDMSelecao")) acoes_.ExecutarAction("actTnDMSelecao");
}

void TVornSMenu::EncontrarForms() {
    std::vector<const fw::AcaoMenu*> doMenu;
    ColetarAcoes(Menu(), doMenu);
    const auto handler = [this](fw::TnAction& acao) { actShowForm(acao); };
    // The names listed, folded as the list compares them: every menu read asks for each entry of the menu,
    // and a walk of the list for each one grew with the square of the menu (a twelfth of the read's CPU).
    std::unordered_set<std::string> listadas;
    for (std::size_t i = 0; i < acoes_.Count(); ++i)
        listadas.insert(fw::MaiusculaASCII(acoes_[i].Nome()));
    for (const auto* acao : doMenu)
        if (listadas.insert(fw::MaiusculaASCII(acao->nome)).second)
            acoes_.Add(fw::TnAction::DeAcaoMenu(*acao, handler));
    for (const auto nome : kAcoesFramework)
        if (listadas.insert(fw::MaiusculaASCII(nome)).second)
            acoes_.AddAction(std::string(nome), {}, handler);

    const auto pastas = LerPastasProcessos();
    const auto juntas = pastas.processos.string() + "|" + pastas.usuProcessos.string();
    // Not cleared: a file listed before keeps its action, which a second listing finds already there.
    for (auto& aviso : GerarActionPower(juntas, acoes_, handler, kCategoriaProcessos, kExtensoesProcesso,
                                        &arquivosProcesso_))
        // A file skipped again at the next listing is not told again.
        if (avisosArquivos_.insert(aviso).second)
            sessao_.ControleMensagem().Msg(fw::TipoMensagem::Aviso, std::move(aviso));
    EncontrarConsultasSalvas();
}

void TVornSMenu::CriarToolButtonMain(std::string_view classe, std::string hint, bool grupo,
                                     std::string caption) {
    auto* acao = acoes_.FindAction(NomeAcao(classe));
    auto& botao = CriarToolButton("btn" + std::string(classe), std::move(caption), std::move(hint), acao);
    botao.SetNomeAcao(acao ? acao->Nome() : NomeAcao(classe));
    // Without its action the button stays, switched off.
    if (!acao) {
        botao.SetEnabled(false);
        botao.SetMotivoDesabilitado("Não disponível nesta instalação");
    }
    // The first button of each group of related screens starts a new group.
    if (grupo) botao.SetEstilo("grupo");
}

void TVornSMenu::CriarBtnToolBar() {
    CriarToolButtonMain(kClassePeriodo, "Selecionar Período Movimento", false, "Período");
    CriarToolButtonMain("TVornDMPlanoPadrao", "Cadastro do Plano Contas Padrão", true, "Padrão");
    CriarToolButtonMain("TVornDMPlanoEspec", "Cadastro do Plano de Contas Específico", false, "Plano");
    CriarToolButtonMain("TVornDPAtualizarEmpresaPlano", "Atualizar Empresas", false, "Atualizar");
    CriarToolButtonMain("TVornDMHistoricoCtb", "Históricos Contábeis", true, "Históricos");
    CriarToolButtonMain("TVornDMLoteCtb", "Lotes Contábeis", false, "Lotes");
    CriarToolButtonMain(fw::PegarNomeClasseLctoCtb(true), "Lançamentos Contábeis", true, "Lançamentos");
    CriarToolButtonMain("TVornDPLctoCtbAnalitico", "Lançamentos Contábeis - Analítico", false, "Analítico");
    CriarToolButtonMain("TDovrelDPAmbrixAgenda", "Agenda Tributária", true, "Agenda Tributária");
}

void TVornSMenu::HabilitarAcao(std::string_view classe, bool habilitado, std::string_view motivo) {
    auto* acao = acoes_.FindAction(NomeAcao(classe));
    if (!acao) return;
    acao->SetEnabled(habilitado);
    if (auto* botao = dynamic_cast<fw::TnToolButton*>(Achar("btn" + std::string(classe))))
        botao->SetMotivoDesabilitado(std::string(motivo));
}

void TVornSMenu::MostrarAcao(std::string_view classe, bool visivel) {
    if (auto* acao = acoes_.FindAction(NomeAcao(classe))) acao->SetVisible(visivel);
}

void TVornSMenu::EdEnabledMenu(std::string_view caption, bool habilitado, std::string_view pai) {
    for (auto& menu : menus_)
        if (fw::MesmoTexto(menu.caption, caption) && fw::MesmoTexto(menu.pai, pai)) {
            menu.habilitado = habilitado;
            return;
        }
    menus_.push_back({std::string(caption), std::string(pai), habilitado});
}

bool TVornSMenu::MenuHabilitado(std::string_view caption, std::string_view pai) const {
    for (const auto& menu : menus_)
        if (fw::MesmoTexto(menu.caption, caption) && fw::MesmoTexto(menu.pai, pai)) return menu.habilitado;
    return true;
}

std::string TVornSMenu::TextoPeriodo() const {
    const auto data = [this](std::string_view nome) {
        const auto valor = sessao_.Selecao().GetParam(nome);
        // A date shows as the user writes it; a text (the command line's) as it came.
        const auto* dataValor = valor.Get<fw::Data>();
        const auto texto =
            dataValor ? dataValor->ToString() : (valor.IsNull() ? std::string{} : valor.AsString());
        return texto.empty() ? std::string(kNaoDefinido) : texto;
    };
    return "Período: " + data("DataLctoCtb_MAIORIGUAL") + " a " + data("DataLctoCtb_MENORIGUAL");
}

std::string TVornSMenu::TextoFiltro() const {
    if (!fw::FiltroLctoCtbAtivo(sessao_)) return "Não há filtros ativos";
    // The globals hold ISO dates; the user reads dd/mm/yyyy.
    const auto data = [](std::string_view nome) {
        auto texto = fw::ExternalVar(nome);
        const auto lida = fw::Data::TryParse(fw::Trim(texto));
        return lida ? lida->ToString() : texto;
    };
    return "Filtro: " + data("gFiltroLctoCtbDataInicial") + " a " + data("gFiltroLctoCtbDataFinal") + " (" +
           fw::ExternalVar("gFiltroLctoCtb") + ")";
}

bool TVornSMenu::UsaQ100() const {
    auto& con = sessao_.GetConexao();
    if (!fw::ColunaExisteNoBanco(con, "ESTAB", "CAEPF")) return false;
    const auto caepf =
        sessao_.SQL().PegarValorCampo("ESTAB", "CAEPF", "CODIGOEMPRESA = :pEmpresa AND CODIGOESTAB = :pEstab",
                                      {fw::Variant(LerInteiroGlobal("gCodigoEmpresaAtiva")),
                                       fw::Variant(LerInteiroGlobal("gCodigoEstabAtiva"))});
    return caepf.IsNumero() && caepf.AsInt64() == 2;
}

void TVornSMenu::ConfigurarVisualMenu() {
    SetStatusPanel(4, TextoPeriodo());

    HabilitarAcao("TVornDMLoteCtb", fw::ExternalVar("gUTILLOTE") == "1",
                  "A configuração contábil da empresa não utiliza lotes");

    const bool centroCusto = fw::ExternalVar("gUTILCENTROCUSTO") == "1";
    for (const auto classe : kClassesCentroCusto)
        HabilitarAcao(classe, centroCusto, "A configuração contábil da empresa não utiliza centro de custos");
    EdEnabledMenu("Centro de Custos", centroCusto, "Cadastros");

    const bool q100 = UsaQ100();
    HabilitarAcao("TVornDPGerarLancamentosQ100", q100);
    MostrarAcao("TVornDPGerarLancamentosQ100", q100);

    SetStatusPanel(3, TextoFiltro());
}

void TVornSMenu::CarregarPadroesFiltro() {
    const std::pair<std::string_view, std::string_view> pares[] = {
        {"pFiltroLctoCtbDataInicial", "gFiltroLctoCtbDataInicial"},
        {"pFiltroLctoCtbDataFinal", "gFiltroLctoCtbDataFinal"},
        {"pFiltroLctoCtb", "gFiltroLctoCtb"}};
    const auto ini = fw::CriarINIModuloCfg("Vorn");
    for (const auto& [chave, global] : pares) {
        auto valor = fw::Trim(ini.LerString(kClasseFiltro, chave));
        // An empty value would remove the global.
        if (valor.empty()) valor = " ";
        fw::SetExternalVar(global, valor);
        fw::SetExternalVar(std::string(chave) + "_Pad", valor);
    }
}

void TVornSMenu::FormActivate() {
    CarregarPadroesFiltro();
    ExecutarManutencoes();
}

namespace {

// Runs a framework process by class name with its parameters, when this installation has it.
void ExecutarProcesso(fw::Sessao& sessao, std::string_view classe,
                      const std::vector<std::pair<std::string_view, std::string_view>>& parametros) {
    if (!fw::AcharClasse(classe)) return;
    auto dm = sessao.Servico<fw::Instancias>().CriarDMNovo(classe);
    auto* processo = dynamic_cast<fw::TnDMPowerParam*>(dm.get());
    if (!processo) throw fw::ENError(fmt::format("{} não é um processo", classe));
    for (const auto& [alias, valor] : parametros)
        if (processo->TemParam(alias)) processo->Param(alias).SetValue(std::string(valor));
    processo->Executar();
}

} // namespace

void TVornSMenu::ExecutarManutencoes() {
    ExecutarProcesso(sessao_, "TnDMPowerParamCompilar", {{"pQuais", "G"}, {"pForcarCompilar", "0"}});
    if (DeveAtualizarPlanilhas(versaoProduto_))
        ExecutarProcesso(sessao_, "TnDMPowerAtualizaPlanilha",
                         {{"pGerarBackup", "1"}, {"pForcarCompilar", "0"}});
}

void TVornSMenu::nStatusBarResize(int larguraBarra) {
    larguras_ = LargurasStatus(larguraBarra);
}

} // namespace vorn
