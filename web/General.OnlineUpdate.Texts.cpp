// The update check's own small translation table.
#include "General.OnlineUpdate.h"

namespace General::OnlineUpdate {

namespace {

// The length of kKeys and of every language's row of texts. Position is the only link between
// them: texts[i] translates kKeys[i]. A new key therefore needs this count raised and a
// translation put at the same position in every row. A row with too many texts does not compile,
// but a short one does: its remaining pointers are null, and buildTable would then construct a
// std::string from null, which is undefined.
constexpr size_t kKeyCount = 14;

// The English texts; the first 11 are also English entries, the last 3 fall back to the key.
const char* const kKeys[kKeyCount] = {
    "Would you like to check for new versions of %s automatically?",
    "Checking for Updates",
    "Update Found",
    "New version of %s is available!",
    "Your version",
    "New version",
    "Download Now",
    "No new version is available at this time. You are using the latest version.",
    "Unable to get version information from the server",
    "Unable to read local version information",
    "Unexpected exception occurred",
    "Later",
    "Check Automatically",
    "Not Now",
};
// Counts a prefix of kKeys, indices 0 to 10, so the order of the keys matters: a key inserted
// among the first 11 pushes "Unexpected exception occurred" out of the English entries unless this
// is raised as well. The value must not exceed kKeyCount, because the loop in buildTable indexes
// kKeys with it. For TranslateUpdateText the split is invisible, since a missing English entry
// returns the same words; it shows only to code that walks the table from UpdateTexts.
constexpr size_t kEnglishCount = 11;

// One language's row, kept as pointers to string literals so that the array needs no allocation;
// buildTable turns them into strings. All 14 texts are expected, including the three for which
// English has no entry.
struct LanguageTexts {
    // The name callers pass to TranslateUpdateText, and the name that ties this row to kSeparators
    // and kNoVersionTexts. The spelling must agree in all three lists. A variant would not be
    // reported: it would open a separate language holding just that one text, and the real
    // language would fall back to the English key.
    const char* language;
    // German's texts[6], "Jetzt herunterladen", belongs to kKeys[6], "Download Now". The texts at
    // 0 and 3 must keep their %s, which takes the application's name in the dialog's headline; it
    // may stand anywhere in the sentence, as in Japanese, where it comes first. The other texts
    // have no placeholder. Swapping two texts in a row still compiles and shows the wrong
    // sentence, so check the order against kKeys after an edit.
    const char* texts[kKeyCount];
};

// In the order the table is filled.
const LanguageTexts kLanguages[] = {
    {"Russian",
     {"Хотите автоматически проверять наличие новых версий %s?", "Проверка обновлений",
      "Найдено обновление", "Доступна новая версия %s!", "Ваша версия", "Новая версия",
      "Загрузить сейчас", "В настоящее время новых версий нет. Вы используете последнюю версию.",
      "Не удалось получить информацию о версии с сервера",
      "Не удалось прочитать информацию о локальной версии", "Произошло непредвиденное исключение",
      "Позже", "Проверять автоматически", "Не сейчас"}},
    {"Chinese (Simplified)",
     {"是否要自动检查 %s 的新版本？", "正在检查更新", "发现更新", "%s 有新版本可用！", "您的版本",
      "新版本", "立即下载", "目前没有可用的新版本。您使用的是最新版本。",
      "无法从服务器获取版本信息", "无法读取本地版本信息", "发生意外异常", "稍后", "自动检查",
      "暂不"}},
    {"Chinese (Traditional)",
     {"是否要自動檢查 %s 的新版本？", "正在檢查更新", "發現更新", "%s 有新版本可用！", "您的版本",
      "新版本", "立即下載", "目前沒有可用的新版本。您使用的是最新版本。",
      "無法從伺服器取得版本資訊", "無法讀取本機版本資訊", "發生未預期的例外狀況", "稍後",
      "自動檢查", "暫不"}},
    {"German",
     {"Möchten Sie automatisch nach neuen Versionen von %s suchen?", "Suche nach Updates",
      "Update gefunden", "Eine neue Version von %s ist verfügbar!", "Ihre Version", "Neue Version",
      "Jetzt herunterladen",
      "Derzeit ist keine neue Version verfügbar. Sie verwenden die neueste Version.",
      "Versionsinformationen konnten nicht vom Server abgerufen werden",
      "Lokale Versionsinformationen konnten nicht gelesen werden",
      "Ein unerwarteter Fehler ist aufgetreten", "Später", "Automatisch prüfen", "Nicht jetzt"}},
    {"Czech",
     {"Chcete automaticky vyhledávat nové verze %s?", "Vyhledávání aktualizací",
      "Nalezena aktualizace", "Je k dispozici nová verze %s!", "Vaše verze", "Nová verze",
      "Stáhnout nyní",
      "V tuto chvíli není k dispozici žádná nová verze. Používáte nejnovější verzi.",
      "Nelze získat informace o verzi ze serveru", "Nelze načíst informace o místní verzi",
      "Došlo k neočekávané výjimce", "Později", "Kontrolovat automaticky", "Teď ne"}},
    {"Japanese",
     {"%s の新しいバージョンを自動的に確認しますか？", "更新を確認しています",
      "更新が見つかりました", "%s の新しいバージョンが利用可能です！", "お使いのバージョン",
      "新しいバージョン", "今すぐダウンロード",
      "現在、新しいバージョンはありません。最新バージョンをお使いです。",
      "サーバーからバージョン情報を取得できません", "ローカルのバージョン情報を読み取れません",
      "予期しない例外が発生しました", "後で", "自動的に確認", "今はしない"}},
    {"French",
     {"Voulez-vous rechercher automatiquement les nouvelles versions de %s\u00a0?",
      "Recherche de mises à jour", "Mise à jour trouvée",
      "Une nouvelle version de %s est disponible\u00a0!", "Votre version", "Nouvelle version",
      "Télécharger maintenant",
      "Aucune nouvelle version n'est disponible pour le moment. Vous utilisez la dernière "
      "version.",
      "Impossible d'obtenir les informations de version depuis le serveur",
      "Impossible de lire les informations de version locales",
      "Une exception inattendue s'est produite", "Plus tard", "Vérifier automatiquement",
      "Pas maintenant"}},
    {"Norwegian",
     {"Vil du se etter nye versjoner av %s automatisk?", "Ser etter oppdateringer",
      "Oppdatering funnet", "En ny versjon av %s er tilgjengelig!", "Din versjon", "Ny versjon",
      "Last ned nå",
      "Ingen ny versjon er tilgjengelig for øyeblikket. Du bruker den nyeste versjonen.",
      "Kan ikke hente versjonsinformasjon fra serveren", "Kan ikke lese lokal versjonsinformasjon",
      "Et uventet unntak oppstod", "Senere", "Se etter automatisk", "Ikke nå"}},
    {"Italian",
     {"Vuoi verificare automaticamente la disponibilità di nuove versioni di %s?",
      "Ricerca aggiornamenti", "Aggiornamento trovato", "È disponibile una nuova versione di %s!",
      "La tua versione", "Nuova versione", "Scarica ora",
      "Al momento non è disponibile alcuna nuova versione. Stai usando la versione più recente.",
      "Impossibile ottenere le informazioni sulla versione dal server",
      "Impossibile leggere le informazioni sulla versione locale",
      "Si è verificata un'eccezione imprevista", "Più tardi", "Verifica automaticamente",
      "Non ora"}},
    {"Spanish",
     {"¿Desea buscar automáticamente nuevas versiones de %s?", "Buscando actualizaciones",
      "Actualización encontrada", "¡Hay una nueva versión de %s disponible!", "Su versión",
      "Nueva versión", "Descargar ahora",
      "No hay ninguna versión nueva disponible en este momento. Está usando la versión más "
      "reciente.",
      "No se puede obtener la información de versión del servidor",
      "No se puede leer la información de la versión local", "Se produjo una excepción inesperada",
      "Más tarde", "Buscar automáticamente", "Ahora no"}},
    {"Polish",
     {"Czy chcesz automatycznie sprawdzać dostępność nowych wersji %s?", "Sprawdzanie aktualizacji",
      "Znaleziono aktualizację", "Dostępna jest nowa wersja %s!", "Twoja wersja", "Nowa wersja",
      "Pobierz teraz", "Obecnie nie jest dostępna żadna nowa wersja. Używasz najnowszej wersji.",
      "Nie można pobrać informacji o wersji z serwera",
      "Nie można odczytać informacji o wersji lokalnej", "Wystąpił nieoczekiwany wyjątek",
      "Później", "Sprawdzaj automatycznie", "Nie teraz"}},
    {"Dutch",
     {"Wilt u automatisch controleren op nieuwe versies van %s?", "Controleren op updates",
      "Update gevonden", "Er is een nieuwe versie van %s beschikbaar!", "Uw versie",
      "Nieuwe versie", "Nu downloaden",
      "Er is op dit moment geen nieuwe versie beschikbaar. U gebruikt de nieuwste versie.",
      "Kan geen versie-informatie van de server ophalen", "Kan lokale versie-informatie niet lezen",
      "Er is een onverwachte uitzondering opgetreden", "Later", "Automatisch controleren",
      "Niet nu"}},
    {"Swedish",
     {"Vill du söka efter nya versioner av %s automatiskt?", "Söker efter uppdateringar",
      "Uppdatering hittad", "En ny version av %s finns tillgänglig!", "Din version", "Ny version",
      "Ladda ner nu",
      "Ingen ny version finns tillgänglig just nu. Du använder den senaste versionen.",
      "Det gick inte att hämta versionsinformation från servern",
      "Det gick inte att läsa lokal versionsinformation", "Ett oväntat undantag inträffade",
      "Senare", "Sök automatiskt", "Inte nu"}},
    {"Portuguese",
     {"Deseja verificar automaticamente se há novas versões de %s?", "Verificando atualizações",
      "Atualização encontrada", "Uma nova versão de %s está disponível!", "Sua versão",
      "Nova versão", "Baixar agora",
      "Nenhuma nova versão está disponível no momento. Você está usando a versão mais recente.",
      "Não foi possível obter as informações de versão do servidor",
      "Não foi possível ler as informações da versão local", "Ocorreu uma exceção inesperada",
      "Mais tarde", "Verificar automaticamente", "Agora não"}},
    {"Danish",
     {"Vil du automatisk søge efter nye versioner af %s?", "Søger efter opdateringer",
      "Opdatering fundet", "En ny version af %s er tilgængelig!", "Din version", "Ny version",
      "Download nu",
      "Der er ingen ny version tilgængelig i øjeblikket. Du bruger den nyeste version.",
      "Kan ikke hente versionsoplysninger fra serveren", "Kan ikke læse lokale versionsoplysninger",
      "Der opstod en uventet undtagelse", "Senere", "Søg automatisk", "Ikke nu"}},
    {"Korean",
     {"%s의 새 버전을 자동으로 확인하시겠습니까?", "업데이트 확인 중", "업데이트 발견",
      "%s의 새 버전을 사용할 수 있습니다!", "현재 버전", "새 버전", "지금 다운로드",
      "현재 사용 가능한 새 버전이 없습니다. 최신 버전을 사용하고 있습니다.",
      "서버에서 버전 정보를 가져올 수 없습니다", "로컬 버전 정보를 읽을 수 없습니다",
      "예기치 않은 예외가 발생했습니다", "나중에", "자동으로 확인", "지금 안 함"}},
    {"Finnish",
     {"Haluatko tarkistaa ohjelman %s uudet versiot automaattisesti?", "Tarkistetaan päivityksiä",
      "Päivitys löytyi", "Ohjelmasta %s on saatavilla uusi versio!", "Sinun versiosi",
      "Uusi versio", "Lataa nyt",
      "Uutta versiota ei ole tällä hetkellä saatavilla. Käytät uusinta versiota.",
      "Versiotietoja ei voitu hakea palvelimelta", "Paikallisia versiotietoja ei voitu lukea",
      "Tapahtui odottamaton poikkeus", "Myöhemmin", "Tarkista automaattisesti", "Ei nyt"}},
    {"Greek",
     {"Θέλετε να ελέγχονται αυτόματα οι νέες εκδόσεις του %s;", "Έλεγχος για ενημερώσεις",
      "Βρέθηκε ενημέρωση", "Είναι διαθέσιμη νέα έκδοση του %s!", "Η έκδοσή σας", "Νέα έκδοση",
      "Λήψη τώρα",
      "Δεν υπάρχει διαθέσιμη νέα έκδοση αυτή τη στιγμή. Χρησιμοποιείτε την πιο πρόσφατη έκδοση.",
      "Δεν είναι δυνατή η λήψη πληροφοριών έκδοσης από τον διακομιστή",
      "Δεν είναι δυνατή η ανάγνωση των πληροφοριών τοπικής έκδοσης",
      "Παρουσιάστηκε μη αναμενόμενη εξαίρεση", "Αργότερα", "Αυτόματος έλεγχος", "Όχι τώρα"}},
    {"Ukrainian",
     {"Бажаєте автоматично перевіряти наявність нових версій %s?", "Перевірка оновлень",
      "Знайдено оновлення", "Доступна нова версія %s!", "Ваша версія", "Нова версія",
      "Завантажити зараз", "Наразі нових версій немає. Ви використовуєте останню версію.",
      "Не вдалося отримати інформацію про версію із сервера",
      "Не вдалося прочитати інформацію про локальну версію",
      "Сталася неочікувана виняткова ситуація", "Пізніше", "Перевіряти автоматично", "Не зараз"}},
    {"Turkish",
     {"%s için yeni sürümler otomatik olarak denetlensin mi?", "Güncellemeler denetleniyor",
      "Güncelleme bulundu", "%s için yeni bir sürüm mevcut!", "Sürümünüz", "Yeni sürüm",
      "Şimdi indir", "Şu anda yeni bir sürüm yok. En son sürümü kullanıyorsunuz.",
      "Sunucudan sürüm bilgisi alınamadı", "Yerel sürüm bilgisi okunamadı",
      "Beklenmeyen bir özel durum oluştu", "Daha sonra", "Otomatik denetle", "Şimdi değil"}},
    {"Romanian",
     {"Doriți să se caute automat versiuni noi ale %s?", "Se caută actualizări",
      "Actualizare găsită", "Este disponibilă o versiune nouă a %s!", "Versiunea dvs.",
      "Versiune nouă", "Descarcă acum",
      "Nu este disponibilă nicio versiune nouă în acest moment. Utilizați cea mai recentă "
      "versiune.",
      "Nu se pot obține informațiile despre versiune de la server",
      "Nu se pot citi informațiile despre versiunea locală", "A apărut o excepție neașteptată",
      "Mai târziu", "Verifică automat", "Nu acum"}},
    {"Hungarian",
     {"Szeretné automatikusan keresni a(z) %s új verzióit?", "Frissítések keresése",
      "Frissítés található", "Elérhető a(z) %s új verziója!", "Az Ön verziója", "Új verzió",
      "Letöltés most", "Jelenleg nem érhető el új verzió. Ön a legújabb verziót használja.",
      "Nem sikerült lekérni a verzióinformációt a kiszolgálóról",
      "Nem sikerült beolvasni a helyi verzióinformációt", "Váratlan kivétel történt", "Később",
      "Automatikus keresés", "Most nem"}},
    {"Bulgarian",
     {"Искате ли автоматично да се проверява за нови версии на %s?", "Проверка за актуализации",
      "Намерена е актуализация", "Налична е нова версия на %s!", "Вашата версия", "Нова версия",
      "Изтегляне сега", "В момента няма налична нова версия. Използвате най-новата версия.",
      "Неуспешно получаване на информация за версията от сървъра",
      "Неуспешно прочитане на информацията за локалната версия", "Възникна неочаквано изключение",
      "По-късно", "Автоматична проверка", "Не сега"}},
    {"Slovak",
     {"Chcete automaticky vyhľadávať nové verzie %s?", "Vyhľadávanie aktualizácií",
      "Našla sa aktualizácia", "Je k dispozícii nová verzia %s!", "Vaša verzia", "Nová verzia",
      "Stiahnuť teraz",
      "Momentálne nie je k dispozícii žiadna nová verzia. Používate najnovšiu verziu.",
      "Nepodarilo sa získať informácie o verzii zo servera",
      "Nepodarilo sa načítať informácie o miestnej verzii", "Vyskytla sa neočakávaná výnimka",
      "Neskôr", "Kontrolovať automaticky", "Teraz nie"}},
    {"Slovenian",
     {"Ali želite samodejno preverjati nove različice programa %s?", "Preverjanje posodobitev",
      "Najdena posodobitev", "Na voljo je nova različica programa %s!", "Vaša različica",
      "Nova različica", "Prenesi zdaj",
      "Trenutno ni na voljo nobene nove različice. Uporabljate najnovejšo različico.",
      "Podatkov o različici ni bilo mogoče pridobiti s strežnika",
      "Podatkov o lokalni različici ni bilo mogoče prebrati", "Prišlo je do nepričakovane izjeme",
      "Pozneje", "Preverjaj samodejno", "Ne zdaj"}},
    {"Croatian",
     {"Želite li automatski provjeravati nove verzije programa %s?", "Provjera ažuriranja",
      "Pronađeno ažuriranje", "Dostupna je nova verzija programa %s!", "Vaša verzija",
      "Nova verzija", "Preuzmi sada",
      "Trenutačno nije dostupna nova verzija. Koristite najnoviju verziju.",
      "Nije moguće dohvatiti podatke o verziji s poslužitelja",
      "Nije moguće pročitati podatke o lokalnoj verziji", "Došlo je do neočekivane iznimke",
      "Kasnije", "Provjeravaj automatski", "Ne sada"}},
    {"Indonesian",
     {"Apakah Anda ingin memeriksa versi baru %s secara otomatis?", "Memeriksa Pembaruan",
      "Pembaruan Ditemukan", "Versi baru %s tersedia!", "Versi Anda", "Versi baru",
      "Unduh Sekarang",
      "Tidak ada versi baru yang tersedia saat ini. Anda menggunakan versi terbaru.",
      "Tidak dapat memperoleh informasi versi dari server",
      "Tidak dapat membaca informasi versi lokal", "Terjadi pengecualian yang tidak terduga",
      "Nanti", "Periksa Otomatis", "Jangan Sekarang"}},
    {"Thai",
     {"คุณต้องการตรวจหาเวอร์ชันใหม่ของ %s โดยอัตโนมัติหรือไม่", "กำลังตรวจหาการอัปเดต", "พบการอัปเดต",
      "มี %s เวอร์ชันใหม่พร้อมใช้งานแล้ว!", "เวอร์ชันของคุณ", "เวอร์ชันใหม่", "ดาวน์โหลดเดี๋ยวนี้",
      "ขณะนี้ยังไม่มีเวอร์ชันใหม่ คุณกำลังใช้เวอร์ชันล่าสุด", "ไม่สามารถรับข้อมูลเวอร์ชันจากเซิร์ฟเวอร์ได้",
      "ไม่สามารถอ่านข้อมูลเวอร์ชันในเครื่องได้", "เกิดข้อยกเว้นที่ไม่คาดคิด", "ภายหลัง", "ตรวจสอบอัตโนมัติ",
      "ไม่ใช่ตอนนี้"}},
    {"Vietnamese",
     {"Bạn có muốn tự động kiểm tra phiên bản mới của %s không?", "Đang kiểm tra cập nhật",
      "Đã tìm thấy bản cập nhật", "Đã có phiên bản mới của %s!", "Phiên bản của bạn",
      "Phiên bản mới", "Tải xuống ngay",
      "Hiện không có phiên bản mới. Bạn đang dùng phiên bản mới nhất.",
      "Không thể lấy thông tin phiên bản từ máy chủ", "Không thể đọc thông tin phiên bản cục bộ",
      "Đã xảy ra ngoại lệ không mong muốn", "Để sau", "Tự động kiểm tra", "Không phải bây giờ"}},
    {"Lithuanian",
     {"Ar norite automatiškai tikrinti, ar yra naujų %s versijų?", "Ieškoma naujinimų",
      "Rastas naujinimas", "Yra nauja %s versija!", "Jūsų versija", "Nauja versija",
      "Atsisiųsti dabar", "Šiuo metu naujos versijos nėra. Naudojate naujausią versiją.",
      "Nepavyko gauti versijos informacijos iš serverio",
      "Nepavyko nuskaityti vietinės versijos informacijos", "Įvyko netikėta išimtis", "Vėliau",
      "Tikrinti automatiškai", "Ne dabar"}},
    {"Latvian",
     {"Vai vēlaties automātiski pārbaudīt, vai ir pieejamas jaunas %s versijas?",
      "Notiek atjauninājumu pārbaude", "Atrasts atjauninājums", "Ir pieejama jauna %s versija!",
      "Jūsu versija", "Jaunā versija", "Lejupielādēt tūlīt",
      "Pašlaik nav pieejama jauna versija. Jūs izmantojat jaunāko versiju.",
      "Neizdevās iegūt versijas informāciju no servera",
      "Neizdevās nolasīt lokālās versijas informāciju", "Radās neparedzēts izņēmums", "Vēlāk",
      "Pārbaudīt automātiski", "Ne tagad"}},
    {"Estonian",
     {"Kas soovite %s uusi versioone automaatselt otsida?", "Värskenduste otsimine",
      "Leiti värskendus", "Saadaval on %s uus versioon!", "Teie versioon", "Uus versioon",
      "Laadi kohe alla", "Praegu pole uut versiooni saadaval. Kasutate uusimat versiooni.",
      "Serverist ei õnnestunud versiooniteavet hankida",
      "Kohaliku versiooni teavet ei õnnestunud lugeda", "Ilmnes ootamatu erand", "Hiljem",
      "Kontrolli automaatselt", "Mitte praegu"}},
};

// The separator before a version: full-width colon in the three Asian languages, a no-break
// space and colon in French; every other language keeps ": ".
const std::pair<const char*, const char*> kSeparators[] = {
    {"Chinese (Simplified)", "\uFF1A"},
    {"Chinese (Traditional)", "\uFF1A"},
    {"Japanese", "\uFF1A"},
    {"French", "\u00a0: "},
};

// The reply check's own result; English shows the key.
constexpr const char* kNoVersion = "The update server sent no version";
// Paired by language name and not by position, so the order of rows is free here. It covers the
// same 32 languages as kLanguages. A language added there but forgotten here still works and shows
// the English sentence for this one message. The sentence in kNoVersion is itself the lookup key:
// if it is reworded, callers must ask for the new wording, or the translations are no longer found
// and the text they passed is shown.
const std::pair<const char*, const char*> kNoVersionTexts[] = {
    {"Russian", "Сервер обновлений не прислал номер версии"},
    {"Chinese (Simplified)", "更新服务器未发送版本号"},
    {"Chinese (Traditional)", "更新伺服器未傳送版本號"},
    {"German", "Der Update-Server hat keine Version gesendet"},
    {"Czech", "Server aktualizací neposlal žádnou verzi"},
    {"Japanese", "更新サーバーからバージョンが送信されませんでした"},
    {"French", "Le serveur de mises à jour n'a envoyé aucune version"},
    {"Norwegian", "Oppdateringsserveren sendte ingen versjon"},
    {"Italian", "Il server degli aggiornamenti non ha inviato alcuna versione"},
    {"Spanish", "El servidor de actualizaciones no envió ninguna versión"},
    {"Polish", "Serwer aktualizacji nie przesłał wersji"},
    {"Dutch", "De updateserver heeft geen versie verzonden"},
    {"Swedish", "Uppdateringsservern skickade ingen version"},
    {"Portuguese", "O servidor de atualizações não enviou nenhuma versão"},
    {"Danish", "Opdateringsserveren sendte ingen version"},
    {"Korean", "업데이트 서버가 버전을 보내지 않았습니다"},
    {"Finnish", "Päivityspalvelin ei lähettänyt versiota"},
    {"Greek", "Ο διακομιστής ενημερώσεων δεν έστειλε έκδοση"},
    {"Ukrainian", "Сервер оновлень не надіслав номер версії"},
    {"Turkish", "Güncelleme sunucusu sürüm göndermedi"},
    {"Romanian", "Serverul de actualizări nu a trimis nicio versiune"},
    {"Hungarian", "A frissítési kiszolgáló nem küldött verziót"},
    {"Bulgarian", "Сървърът за актуализации не изпрати версия"},
    {"Slovak", "Server aktualizácií neposlal žiadnu verziu"},
    {"Slovenian", "Strežnik za posodobitve ni poslal različice"},
    {"Croatian", "Poslužitelj za ažuriranja nije poslao verziju"},
    {"Indonesian", "Server pembaruan tidak mengirimkan versi"},
    {"Thai", "เซิร์ฟเวอร์อัปเดตไม่ได้ส่งเวอร์ชันมา"},
    {"Vietnamese", "Máy chủ cập nhật không gửi phiên bản"},
    {"Lithuanian", "Naujinimų serveris neatsiuntė versijos"},
    {"Latvian", "Atjauninājumu serveris nenosūtīja versiju"},
    {"Estonian", "Värskendusserver ei saatnud versiooni"},
};

// Creates the language's inner table on its first entry.
void addUpdateText(TUpdateTexts& table, const std::string& language, const std::string& key,
                   const std::string& text) {
    // On a standard map emplace leaves an existing entry alone, so if a key were listed twice for
    // a language, the first text would stay and the second would be dropped without a sign. The
    // order of the passes in buildTable would then decide which one is used. With the present
    // lists no key repeats within a language. The table stores its own copies of key and text.
    table[language].emplace(key, text);
}

// Merges the four sources into one two-level table, language first and English key second. The
// result has 33 languages: English with 11 entries, and the 32 others with 14 texts and the
// no-version message each, plus a separator for four of them. Russian thus ends with 15 entries
// and Japanese with 16. In total that is 11 + 448 + 4 + 32 = 495 entries.
TUpdateTexts buildTable() {
    TUpdateTexts table;
    // English maps each key to itself. This makes English present as a language for code that
    // lists the table, though a lookup would give the same words without these entries.
    for (size_t i = 0; i < kEnglishCount; ++i)
        addUpdateText(table, "English", kKeys[i], kKeys[i]);
    // The inner loop reads kKeys and the row with the same index, which is where the agreement by
    // position takes effect.
    for (const LanguageTexts& language : kLanguages)
        for (size_t i = 0; i < kKeyCount; ++i)
            addUpdateText(table, language.language, kKeys[i], language.texts[i]);
    // The key is the colon with its trailing space, exactly as the dialog asks for it between a
    // label and a version. Only four languages replace it; German, say, has no entry and gets ": "
    // back as the key. The full-width colon is stored without a space after it, so the version
    // follows directly.
    for (const auto& [language, text] : kSeparators)
        addUpdateText(table, language, ": ", text);
    // English is absent from this list as well, so an English lookup of the message returns the
    // key, which is the sentence to show.
    for (const auto& [language, text] : kNoVersionTexts)
        addUpdateText(table, language, kNoVersion, text);
    return table;
}

} // namespace

// Hands out the one shared table by reference. The reference stays valid until static objects are
// destroyed at program exit, so callers may keep it and iterators into it; being const, the table
// cannot be changed through it.
const TUpdateTexts& UpdateTexts() {
    // Built on the first call, not at program start, so a run that never needs a text does not pay
    // for it, and code running during static initialization elsewhere still gets a complete table.
    // The language guarantees that concurrent first calls build it once while the others wait. If
    // building throws, for example for lack of memory, the next call tries again. After that the
    // table is only read, so lookups need no lock.
    static const TUpdateTexts table = buildTable();
    return table;
}

// Looks up the language, then the key, and falls back to the key at either step, so the caller
// always gets something to show. "German" with "Later" gives "Später"; "English" with "Later"
// finds the language but no entry and gives "Later"; a language not in the table gives the English
// text for every key. The result is a copy, independent of the table. Placeholders are returned
// unfilled: inserting the application's name into %s is up to the caller.
std::string TranslateUpdateText(const std::string& language, const std::string& key) {
    const TUpdateTexts& table = UpdateTexts();
    // find is used because the table is const and a lookup must not add an entry for an unknown
    // language, as operator[] would. The name is passed on as given, with no trimming or change of
    // case here.
    auto found = table.find(language);
    // An empty or unknown language name needs no special handling by the caller: the whole dialog
    // then appears in English.
    if (found == table.end())
        return key;
    auto text = found->second.find(key);
    // A mistyped or reworded key ends here as well and is displayed just as it was passed, without
    // an error. A key in the calling code must therefore match the table's wording to the letter,
    // punctuation included: "Update found" would not find "Update Found" under an ordinary string
    // comparison and would stay in English in every language.
    return text == found->second.end() ? key : text->second;
}

} // namespace General::OnlineUpdate
